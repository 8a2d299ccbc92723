// What a program that shows given frames at a given pace pays for writing
// them, and no more (not a test; bench/lib/effects_terminal.py runs it):
//
//   frames_at_pace FILE PERIOD_US
//
// FILE holds frames as a terminal received them, each opened by the
// synchronized-update sequence (CSI ? 2026 h). They go to standard output one
// every PERIOD_US, each in blocking writes (as many as the terminal needs),
// the program sleeping in between: a writer that does nothing but deliver
// the frames, the cost of which any program showing them at that pace has.
// It uses the C library alone, so that it starts as cheaply as cat, which
// the same figures are measured against.
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kOpen[] = "\x1b[?2026h";
constexpr size_t kOpenBytes = sizeof kOpen - 1;

bool WriteAll(const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = write(STDOUT_FILENO, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: frames_at_pace FILE PERIOD_US\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return 1;
  const size_t size = static_cast<size_t>(st.st_size);
  char* bytes = static_cast<char*>(std::malloc(size + 1));
  size_t got = 0;
  while (bytes && got < size) {
    const ssize_t n = read(fd, bytes + got, size - got);
    if (n <= 0) return 1;
    got += static_cast<size_t>(n);
  }
  const long period_us = std::strtol(argv[2], nullptr, 10);
  timespec due{};
  clock_gettime(CLOCK_MONOTONIC, &due);
  for (size_t at = 0; at < size;) {
    const void* next =
        at + 1 < size ? memmem(bytes + at + 1, size - at - 1, kOpen, kOpenBytes) : nullptr;
    const size_t end = next ? static_cast<size_t>(static_cast<const char*>(next) - bytes) : size;
    if (!WriteAll(bytes + at, end - at)) return 1;
    at = end;
    due.tv_nsec += period_us * 1000;
    while (due.tv_nsec >= 1000000000) due.tv_nsec -= 1000000000, ++due.tv_sec;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
  }
  return 0;
}
