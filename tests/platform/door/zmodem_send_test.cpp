// eXtract for a caller: the file goes out by ZMODEM over the caller's link
// and Debian's rz, playing the caller's terminal program, receives it whole,
// on a raw link and through telnet (where 255 bytes travel doubled).
#include "platform/door/zmodem_send.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/scratch_dir.h"

namespace dos::door {
namespace {

namespace fs = std::filesystem;

// The caller: rz in `folder`, its standard input and output joined to the
// socket, with telnet's IAC doubling undone and redone when `telnet`.
class Caller {
 public:
  Caller(int socket, const std::string& folder, bool telnet) : socket_(socket), telnet_(telnet) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::close(in[1]), ::close(out[0]);
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      ::execlp("rz", "rz", "--binary", "--quiet", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]), ::close(out[1]);
    to_rz_ = in[1], from_rz_ = out[0];
    pump_ = std::thread([this] { Pump(); });
  }
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    done_ = true;
    pump_.join();
    ::close(to_rz_), ::close(from_rz_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  void Pump() {
    std::string pending;  // an IAC whose second byte has not come yet
    while (!done_) {
      pollfd fds[2] = {{socket_, POLLIN, 0}, {from_rz_, POLLIN, 0}};
      if (::poll(fds, 2, 50) <= 0) continue;
      char buf[4096];
      if (fds[0].revents & POLLIN) {
        ssize_t r = ::read(socket_, buf, sizeof buf);
        if (r <= 0) return;
        std::string in = pending + std::string(buf, static_cast<size_t>(r)), out;
        pending.clear();
        for (size_t i = 0; i < in.size(); ++i) {
          if (!telnet_ || in[i] != '\xFF') {
            out += in[i];
          } else if (i + 1 >= in.size()) {
            pending = "\xFF";
          } else if (in[i + 1] == '\xFF') {
            out += '\xFF', ++i;
          } else {
            i += 2;  // a negotiation: IAC verb option
          }
        }
        if (::write(to_rz_, out.data(), out.size()) < 0) return;
      }
      if (fds[1].revents & POLLIN) {
        ssize_t r = ::read(from_rz_, buf, sizeof buf);
        if (r <= 0) continue;
        std::string out;
        for (ssize_t i = 0; i < r; ++i) {
          out += buf[i];
          if (telnet_ && buf[i] == '\xFF') out += '\xFF';
        }
        if (::write(socket_, out.data(), out.size()) < 0) return;
      }
    }
  }

  int socket_;
  bool telnet_;
  pid_t pid_ = -1;
  int to_rz_ = -1, from_rz_ = -1;
  std::thread pump_;
  volatile bool done_ = false;
};

std::string AllBytes() {
  std::string s;
  for (int round = 0; round < 40; ++round)
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

TEST(Zmodem, TheCallersProgramReceivesTheFileWhole) {
  if (std::system("command -v sz >/dev/null && command -v rz >/dev/null") != 0)
    GTEST_SKIP() << "lrzsz is not installed";
  for (bool telnet : {false, true}) {
    testkit::ScratchDir dir;
    fs::create_directory("caller");
    testkit::WriteFile("ARTICLE.TXT", AllBytes());
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    auto link = CallerConnection::Over(fds[0], fds[0], telnet);
    Caller caller(fds[1], "caller", telnet);
    EXPECT_TRUE(ZmodemSend(*link, "ARTICLE.TXT", 30)) << "telnet " << telnet;
    EXPECT_EQ(caller.Wait(), 0) << "telnet " << telnet;
    EXPECT_EQ(testkit::ReadFile("caller/ARTICLE.TXT"), AllBytes()) << "telnet " << telnet;
    ::close(fds[0]), ::close(fds[1]);
  }
}

}  // namespace
}  // namespace dos::door
