// The writes to a terminal: how many frames may be on their way before the
// terminal has confirmed them, and a write that never blocks.
#include "platform/terminal/paced_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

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
  link.Confirmed(0);
  EXPECT_TRUE(link.MayStartFrame());
  for (int i = 0; i < 3; ++i) link.Confirmed(0);
  link.WriteConfirmed(std::string(link.Window(), 'x'), 0);
  Read();
  EXPECT_FALSE(link.MayStartFrame()) << "a large frame unconfirmed";
  link.Confirmed(0);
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

// A frame of `size` bytes (each byte its offset's digit, so that a piece
// shows where it came from) with a cut every `every` bytes.
struct CutFrame {
  std::string bytes;
  std::vector<size_t> cuts;
};
CutFrame MakeFrame(size_t size, size_t every) {
  CutFrame f;
  for (size_t i = 0; i < size; ++i) f.bytes += static_cast<char>('0' + i % 10);
  for (size_t at = every; at < size; at += every) f.cuts.push_back(at);
  return f;
}

// The pieces a terminal got: the bytes between the queries.
std::vector<std::string> Pieces(const std::string& got) {
  std::vector<std::string> pieces;
  size_t from = 0;
  for (size_t at; (at = got.find(PacedWriter::kQuery, from)) != std::string::npos; from = at + 3)
    pieces.push_back(got.substr(from, at - from));
  EXPECT_EQ(from, got.size()) << "every piece ends with the query";
  return pieces;
}

// A frame larger than the window goes out in pieces that end at its cuts,
// each once the ones before leave room; the terminal's answers at a link's
// pace (virtual time) set the window to what the link carries in kQueueUs.
// Dropping the rest says how far the terminal got, at a cut.
TEST_F(Writer, LargeFramesGoOutInPiecesWithinTheWindow) {
  struct Case {
    const char* link;
    int64_t us_per_kb;
    size_t window_at_least, window_at_most;
  } cases[] = {
      {"1 Mbit/s", 8000, 3000, 4500},
      {"10 Mbit/s", 800, 30000, 45000},
      {"at once", 0, 32768, PacedWriter::kMaxWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    PacedWriter link(fds_[1]);
    // Everything the writer has handed over, read as the pipe takes it.
    auto drain = [&] {
      std::string got = Read();
      while (!link.Flush()) got += Read();
      return got + Read();
    };
    EXPECT_EQ(link.Window(), PacedWriter::kMinWindow) << "slow until measured";
    int64_t now = 0;
    for (int frame = 0; frame < 12; ++frame) {
      ASSERT_TRUE(link.MayStartFrame());
      const CutFrame f = MakeFrame(60000, 300);
      link.WriteFrame(f.bytes, f.cuts, now);
      std::string got;
      size_t confirmed = 0;
      while (true) {
        got += drain();
        std::vector<std::string> pieces = Pieces(got);
        size_t out = 0;
        for (const std::string& p : pieces) out += p.size() + 3;
        ASSERT_LE(out - confirmed, link.Window() + 300 + 3) << "more than the window unconfirmed";
        if (link.Unconfirmed() == 0) break;
        // The oldest piece reaches the terminal at the link's pace.
        const size_t piece = pieces[pieces.size() - static_cast<size_t>(link.Unconfirmed())].size();
        now += static_cast<int64_t>(piece + 3) * c.us_per_kb / 1000;
        confirmed += piece + 3;
        link.Confirmed(now);
      }
      std::string whole;
      for (const std::string& p : Pieces(got)) {
        EXPECT_TRUE(p.size() % 300 == 0 || whole.size() + p.size() == f.bytes.size())
            << "a piece ends at a cut";
        whole += p;
      }
      ASSERT_EQ(whole, f.bytes);
      now += 14000;
    }
    EXPECT_GE(link.Window(), c.window_at_least);
    EXPECT_LE(link.Window(), c.window_at_most);
    // A frame cut: what went is a number of whole pieces.
    const CutFrame f = MakeFrame(3 * link.Window() / 300 * 300, 300);
    link.WriteFrame(f.bytes, f.cuts, now);
    const size_t sent = link.DropFrameRest();
    const std::string got = drain();
    ASSERT_NE(sent, PacedWriter::kWhole);
    EXPECT_EQ(sent % 300, 0u);
    EXPECT_LT(sent, f.bytes.size());
    std::string whole;
    for (const std::string& p : Pieces(got)) whole += p;
    EXPECT_EQ(whole, f.bytes.substr(0, sent));
    EXPECT_EQ(link.DropFrameRest(), PacedWriter::kWhole) << "nothing left to drop";
    while (link.Unconfirmed() > 0) link.Confirmed(now + 2000);
    EXPECT_TRUE(link.MayStartFrame());
  }
}

// The byte budget: 1.8 MB a second, except that a frame of up to 48 kB that
// the link takes in one piece waits one retrace (14 286 us) at most.
TEST(FrameBudget, TheNextFrameWaitsAsLongAsTheBytesTakeOrARetrace) {
  struct Case {
    size_t bytes, piece;
    int64_t hold_us;
  } cases[] = {{9000, 262144, 5000},    {36000, 262144, 14286}, {48000, 262144, 14286},
               {48001, 262144, 26667},  {90000, 262144, 50000}, {36000, 4096, 20000},
               {243000, 262144, 135000}};
  for (const Case& c : cases)
    EXPECT_EQ(FrameHoldUs(c.bytes, c.piece), c.hold_us)
        << c.bytes << " bytes, pieces of " << c.piece;
}

}  // namespace
}  // namespace dos
