// The writes to a terminal: how many frames may be on their way before the
// terminal has confirmed them, and a write that never blocks.
#include "platform/terminal/paced_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace dos {
namespace {

class Writer : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds_), 0);
    fcntl(fds_[1], F_SETFL, O_NONBLOCK);
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
  }
  void TearDown() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  std::string Read() {
    std::string out;
    char buf[65536];
    for (ssize_t n; (n = read(fds_[0], buf, sizeof buf)) > 0;)
      out.append(buf, static_cast<size_t>(n));
    return out;
  }
  int fds_[2];
};

TEST_F(Writer, SmallFramesMayBeAFewAheadLargeOnesOne) {
  PacedWriter link(fds_[1]);
  for (int i = 0; i < PacedWriter::kFramesInFlight; ++i) {
    EXPECT_TRUE(link.MayStartFrame()) << i;
    link.WriteConfirmed("frame", 0);
  }
  EXPECT_FALSE(link.MayStartFrame()) << "four frames unconfirmed";
  EXPECT_EQ(Read(), "frame\x1b[cframe\x1b[cframe\x1b[cframe\x1b[c");
  link.Confirmed();
  EXPECT_TRUE(link.MayStartFrame());
  for (int i = 0; i < 3; ++i) link.Confirmed();
  link.WriteConfirmed(std::string(PacedWriter::kBytesInFlight, 'x'), 0);
  Read();
  EXPECT_FALSE(link.MayStartFrame()) << "a large frame unconfirmed";
  link.Confirmed();
  EXPECT_TRUE(link.MayStartFrame());
}

TEST_F(Writer, ATerminalThatDoesNotAnswerIsPacedByItsWrites) {
  PacedWriter link(fds_[1]);
  link.SetAnswering(false);
  for (int i = 0; i < 10; ++i) link.WriteConfirmed("frame", 0);
  EXPECT_TRUE(link.MayStartFrame());
  EXPECT_EQ(Read().find("\x1b[c"), std::string::npos) << "nothing asked";
  // A full pipe: the rest waits in the queue, and no frame starts.
  link.Write(std::string(1 << 20, 'x'));
  EXPECT_TRUE(link.Pending());
  EXPECT_FALSE(link.MayStartFrame());
  while (link.Pending()) {
    Read();
    link.Flush();
  }
  EXPECT_TRUE(link.MayStartFrame());
}

TEST_F(Writer, AnAnswerThatDoesNotComeCountsAsLost) {
  PacedWriter link(fds_[1]);
  for (int i = 0; i < PacedWriter::kFramesInFlight; ++i) link.WriteConfirmed("frame", 1000 * i);
  EXPECT_EQ(link.LostAtUs(), PacedWriter::kAnswerLostUs);
  link.Expire(PacedWriter::kAnswerLostUs - 1);
  EXPECT_FALSE(link.MayStartFrame());
  link.Expire(PacedWriter::kAnswerLostUs);
  EXPECT_TRUE(link.MayStartFrame());
  EXPECT_EQ(link.Unconfirmed(), 3);
}

}  // namespace
}  // namespace dos
