#include "platform/door/caller_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dos::door {

namespace {

void NonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

bool IsSocket(int fd) {
  int type = 0;
  socklen_t len = sizeof type;
  return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) == 0;
}

}  // namespace

CallerConnection::CallerConnection(int in_fd, int out_fd, bool telnet, bool owns)
    : in_fd_(in_fd), out_fd_(out_fd), owns_(owns), writer_(out_fd) {
  NonBlocking(in_fd_);
  if (out_fd_ != in_fd_) NonBlocking(out_fd_);
  if (telnet) {
    telnet_ = std::make_unique<TelnetProtocol>();
    writer_.SetEncoder([this](std::string_view bytes) {
      telnet_->Send(bytes);
      return telnet_->TakeWire();
    });
    telnet_->Start();
    writer_.WriteWire(telnet_->TakeWire());
  }
}

CallerConnection::~CallerConnection() {
  if (owns_) ::close(in_fd_);
}

std::unique_ptr<CallerConnection> CallerConnection::Over(int in_fd, int out_fd, bool telnet) {
  return std::unique_ptr<CallerConnection>(new CallerConnection(in_fd, out_fd, telnet, false));
}

std::unique_ptr<CallerConnection> CallerConnection::Open(const DropFile& drop, int connect_port,
                                                         std::string& error) {
  if (connect_port > 0) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(connect_port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      error = "cannot connect to the BBS on port " + std::to_string(connect_port) + ": " +
              std::strerror(errno);
      if (fd >= 0) ::close(fd);
      return nullptr;
    }
    return std::unique_ptr<CallerConnection>(new CallerConnection(fd, fd, true, true));
  }
  if (drop.link == DropFile::Link::kSocket) {
    if (!IsSocket(drop.socket)) {
      error = "the drop file's socket handle " + std::to_string(drop.socket) +
              " is not an open socket of this door";
      return nullptr;
    }
    return std::unique_ptr<CallerConnection>(
        new CallerConnection(drop.socket, drop.socket, true, false));
  }
  return std::unique_ptr<CallerConnection>(
      new CallerConnection(STDIN_FILENO, STDOUT_FILENO, false, false));
}

bool CallerConnection::Read(std::string& typed) {
  typed.clear();
  char buf[4096];
  for (;;) {
    ssize_t r = ::read(in_fd_, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (r <= 0) {
      hung_up_ = true;
      break;
    }
    if (telnet_) {
      telnet_->Receive(std::string_view(buf, static_cast<size_t>(r)));
    } else {
      typed.append(buf, static_cast<size_t>(r));
    }
  }
  if (telnet_) {
    typed += telnet_->TakeTyped();
    writer_.WriteWire(telnet_->TakeWire());  // answers to the caller's negotiation
    if (telnet_->Failed()) hung_up_ = true;
  }
  return !hung_up_;
}

}  // namespace dos::door
