#include "platform/core/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/core/dosfile.h"
#include "platform/core/runtime.h"

namespace dos {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel follows them
constexpr size_t kMaxTemporaryStem = 200;

int ErrorOr(int fallback) { return errno != 0 ? errno : fallback; }

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links from `path` to the name they end at, which need not
// exist yet (a link to a file still to be made).
int FollowLinks(std::string& path) {
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    char buf[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    if (n < 0) return ErrorOr(ENOENT);
    std::string target(buf, static_cast<size_t>(n));
    path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
  }
  return ELOOP;
}

// The whole of file `from` written over the file `target`, in place.
int CopyInto(int from, const std::string& target) {
  int to = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (to < 0) return ErrorOr(5);
  int error = 0;
  char buf[1 << 16];
  for (off_t at = 0;;) {
    ssize_t n = ::pread(from, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = ErrorOr(kErrDiskWrite);
    if (n <= 0) break;
    for (ssize_t done = 0; done < n && error == 0;) {
      ssize_t w = ::write(to, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) error = ErrorOr(kErrDiskWrite);
      done += w > 0 ? w : 0;
    }
    if (error != 0) break;
    at += n;
  }
  if (error == 0 && ::fdatasync(to) != 0) error = ErrorOr(kErrDiskWrite);
  if (::close(to) != 0 && error == 0) error = ErrorOr(kErrDiskWrite);
  return error;
}

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

int FileReplacement::Begin(std::string_view dos_name, const char* mode) {
  Abandon();
  std::string path = HostPath(dos_name);
  if (path.back() == '/') return EISDIR;
  if (int error = FollowLinks(path)) return error;

  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return EISDIR;
  if (exists && !S_ISREG(st.st_mode)) {
    errno = 0;
    stream_ = std::fopen(path.c_str(), mode);
    return stream_ ? 0 : ErrorOr(5);
  }
  if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return ErrorOr(EACCES);

  std::string temporary =
      FolderOf(path) + "/." + LeafOf(path).substr(0, kMaxTemporaryStem) + ".XXXXXX";
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return ErrorOr(5);
  if (exists && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
    int ignored = ::fchown(fd, static_cast<uid_t>(-1), st.st_gid);  // the group, at least
    (void)ignored;
  }
  ::fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask()));
  stream_ = ::fdopen(fd, mode);
  if (!stream_) {
    int error = ErrorOr(5);
    ::close(fd);
    ::unlink(temporary.c_str());
    return error;
  }
  temporary_ = std::move(temporary);
  target_ = std::move(path);
  copy_in_ = exists && st.st_nlink > 1;
  return 0;
}

int FileReplacement::Commit() {
  if (!stream_) return 0;
  errno = 0;
  int error = 0;
  if (std::fflush(stream_) != 0) error = ErrorOr(kErrDiskWrite);
  // On the disk before the name moves: after a power cut the name holds the
  // old file or the whole new one.
  if (error == 0 && !temporary_.empty() && ::fdatasync(::fileno(stream_)) != 0)
    error = ErrorOr(kErrDiskWrite);
  if (error == 0 && copy_in_ && CopyInto(::fileno(stream_), target_) == 0) {
    std::fclose(stream_);
    stream_ = nullptr;
    Abandon();  // the copy is in place; the temporary file goes
    return 0;
  }
  if (std::fclose(stream_) != 0 && error == 0) error = ErrorOr(kErrDiskWrite);
  stream_ = nullptr;
  if (temporary_.empty()) return error;
  if (error == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) error = ErrorOr(5);
  if (error != 0) ::unlink(temporary_.c_str());
  temporary_.clear();
  return error;
}

void FileReplacement::Abandon() noexcept {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  copy_in_ = false;
}

}  // namespace dos
