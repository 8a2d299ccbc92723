// The caller's connection over a socket pair: typed bytes through the telnet
// layer, writes that never block on a caller who does not read, and hang-ups.
#include "platform/door/caller_connection.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace dos::door {
namespace {

struct Pair {
  int door = -1, caller = -1;
  Pair() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) door = fds[0], caller = fds[1];
  }
  ~Pair() {
    if (door >= 0) ::close(door);
    if (caller >= 0) ::close(caller);
  }
  std::string CallerReads() {
    std::string got;
    char buf[65536];
    ssize_t r;
    while ((r = ::recv(caller, buf, sizeof buf, MSG_DONTWAIT)) > 0)
      got.append(buf, static_cast<size_t>(r));
    return got;
  }
};

TEST(CallerConnection, TelnetOverASocket) {
  Pair p;
  auto link = CallerConnection::Over(p.door, p.door, true);
  EXPECT_EQ(p.CallerReads(),
            std::string("\xFF\xFB\x01\xFF\xFB\x03\xFF\xFD\x03\xFF\xFB\x00\xFF\xFD\x00", 15))
      << "the door's offers come first";
  link->Write("\xDB\xFF");
  EXPECT_EQ(p.CallerReads(), "\xDB\xFF\xFF");
  ASSERT_EQ(::write(p.caller, "a\r\0\xFF\xFF", 5), 5);
  std::string typed;
  EXPECT_TRUE(link->Read(typed));
  EXPECT_EQ(typed, "a\r\xFF");
}

TEST(CallerConnection, ACallerWhoDoesNotReadNeverBlocksTheDoor) {
  Pair p;
  auto link = CallerConnection::Over(p.door, p.door, false);
  std::string frame(64 * 1024, 'x');
  for (int i = 0; i < 64; ++i) link->Write(frame);  // returns at once, whatever the link takes
  EXPECT_GT(link->Pending(), 0u);
  EXPECT_FALSE(link->HungUp());
  size_t got = p.CallerReads().size();
  EXPECT_GT(got, 0u);
  link->Flush();
  EXPECT_LT(link->Pending(), 64u * frame.size() - got);
}

TEST(CallerConnection, AClosedConnectionIsAHangUp) {
  Pair p;
  auto link = CallerConnection::Over(p.door, p.door, true);
  ::close(p.caller);
  p.caller = -1;
  std::string typed;
  EXPECT_FALSE(link->Read(typed));
  EXPECT_TRUE(link->HungUp());
  link->Write("after");  // no SIGPIPE
  EXPECT_FALSE(link->Flush());
}

}  // namespace
}  // namespace dos::door
