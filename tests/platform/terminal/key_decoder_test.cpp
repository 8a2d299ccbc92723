// The terminal key decoder: byte sequences as terminals send them, and the
// BIOS pairs (character, scan code) that the keyboard makes of them.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One event as text: "ch/scan" in decimal for the pair that the stroke
// queues, "up:make" (hex) for a release, "break" for a stroke that ends the
// program, "kitty-reply", "da-reply"; nothing for a stroke that queues nothing.
std::string Show(const dos::KeyEvent& ev) {
  char buf[32];
  dos::KeyPress pair{0, 0};
  switch (ev.kind) {
    case dos::KeyEvent::kDown: {
      dos::KeyStroke s = dos::StrokeFor(ev.key, ev.mods);
      if (s.ends_program) return "break";
      if (!s.queued) return "";
      pair = s.pair;
      break;
    }
    case dos::KeyEvent::kChar: pair = dos::PairForChar(ev.ch); break;
    case dos::KeyEvent::kUp: {
      dos::KeyStroke s = dos::StrokeFor(ev.key, 0);
      std::snprintf(buf, sizeof buf, "up:%02X", s.make[s.make_bytes - 1]);
      return buf;
    }
    case dos::KeyEvent::kKittyReply: return "kitty-reply";
    case dos::KeyEvent::kDeviceReply: return ev.sixel ? "da-reply+sixel" : "da-reply";
    case dos::KeyEvent::kPixelSizeReply:
      std::snprintf(buf, sizeof buf, "pixels:%d=%dx%d", ev.number, ev.width, ev.value);
      return buf;
    case dos::KeyEvent::kRegistersReply:
      std::snprintf(buf, sizeof buf, "registers:%d", ev.value);
      return buf;
    case dos::KeyEvent::kKittyGraphicsReply: return ev.value ? "kitty-images" : "no-kitty-images";
    case dos::KeyEvent::kModeReply:
      std::snprintf(buf, sizeof buf, "mode:%d=%d", ev.number, ev.value);
      return buf;
    case dos::KeyEvent::kCursorStyleReply:
      std::snprintf(buf, sizeof buf, "cursor-style:%d", ev.value);
      return buf;
    case dos::KeyEvent::kPaletteReply:
      std::snprintf(buf, sizeof buf, "slot:%d=%04x/%04x/%04x", ev.number, ev.rgb16[0], ev.rgb16[1],
                    ev.rgb16[2]);
      return buf;
  }
  std::snprintf(buf, sizeof buf, "%d/%d", pair.ch, pair.scan);
  return buf;
}

// Feeds each chunk in turn, taking what is complete after each; at the end the
// Esc timeout elapses once.
std::string DecodeChunks(const std::vector<std::string>& chunks, bool line_input = false,
                         bool eight_bit = false, int64_t pause_us = 0) {
  dos::KeyDecoder d;
  d.SetLineInput(line_input);
  d.SetEightBitInput(eight_bit);
  std::string out;
  dos::KeyEvent ev;
  auto take = [&](bool timeout) {
    while (d.Next(ev, timeout)) {
      std::string shown = Show(ev);
      if (!shown.empty()) out += (out.empty() ? "" : " ") + shown;
    }
  };
  for (const std::string& c : chunks) {
    d.Feed(c, &c == &chunks.front() ? 0 : pause_us);
    take(false);
  }
  take(true);
  return out;
}

struct Case {
  const char* what;
  const char* bytes;
  const char* pairs;
};

class Sequences : public testing::TestWithParam<Case> {};

TEST_P(Sequences, GiveBiosPairs) {
  const Case& c = GetParam();
  EXPECT_EQ(DecodeChunks({c.bytes}), c.pairs) << c.what;
}

const Case kCursorKeys[] = {
    {"Up CSI", "\x1b[A", "0/72"},
    {"Down CSI", "\x1b[B", "0/80"},
    {"Right CSI", "\x1b[C", "0/77"},
    {"Left CSI", "\x1b[D", "0/75"},
    {"Up SS3", "\x1bOA", "0/72"},
    {"Down SS3", "\x1bOB", "0/80"},
    {"Right SS3", "\x1bOC", "0/77"},
    {"Left SS3", "\x1bOD", "0/75"},
    {"Home CSI H", "\x1b[H", "0/71"},
    {"Home SS3", "\x1bOH", "0/71"},
    {"Home 1~", "\x1b[1~", "0/71"},
    {"Home 7~ (rxvt)", "\x1b[7~", "0/71"},
    {"End CSI F", "\x1b[F", "0/79"},
    {"End SS3", "\x1bOF", "0/79"},
    {"End 4~", "\x1b[4~", "0/79"},
    {"End 8~ (rxvt)", "\x1b[8~", "0/79"},
    {"PgUp", "\x1b[5~", "0/73"},
    {"PgDn", "\x1b[6~", "0/81"},
    {"Ins", "\x1b[2~", "0/82"},
    {"Del", "\x1b[3~", "0/83"},
    {"Shift-Tab", "\x1b[Z", "0/15"},
    {"Ctrl-Left", "\x1b[1;5D", "0/115"},
    {"Ctrl-Right", "\x1b[1;5C", "0/116"},
    {"Ctrl-Left SS3 modifier", "\x1bO5D", "0/115"},
    {"Ctrl-Up", "\x1b[1;5A", "0/141"},
    {"Alt-Down", "\x1b[1;3B", "0/160"},
    {"Shift-Up is Up", "\x1b[1;2A", "0/72"},
    {"Ctrl-Home", "\x1b[1;5H", "0/119"},
    {"Ctrl-PgDn", "\x1b[6;5~", "0/118"},
    {"Alt-Up as ESC prefix", "\x1b\x1b[A", "0/152"},
    {"rxvt Ctrl-Del", "\x1b[3^", "0/147"},
    {"rxvt Ctrl-Shift-Ins", "\x1b[2@", "0/146"},
    {"ANSI-BBS End", "\x1b[K", "0/79"},
    {"ANSI-BBS PgUp", "\x1b[V", "0/73"},
    {"ANSI-BBS PgDn", "\x1b[U", "0/81"},
    {"ANSI-BBS Ins", "\x1b[@", "0/82"},
};
INSTANTIATE_TEST_SUITE_P(CursorKeys, Sequences, testing::ValuesIn(kCursorKeys));

const Case kFunctionKeys[] = {
    {"F1 SS3", "\x1bOP", "0/59"},
    {"F1 VT220", "\x1b[11~", "0/59"},
    {"F1 Linux", "\x1b[[A", "0/59"},
    {"F2 SS3", "\x1bOQ", "0/60"},
    {"F2 VT220", "\x1b[12~", "0/60"},
    {"F2 Linux", "\x1b[[B", "0/60"},
    {"F3 SS3", "\x1bOR", "0/61"},
    {"F3 VT220", "\x1b[13~", "0/61"},
    {"F4 SS3", "\x1bOS", "0/62"},
    {"F4 VT220", "\x1b[14~", "0/62"},
    {"F5", "\x1b[15~", "0/63"},
    {"F5 Linux", "\x1b[[E", "0/63"},
    {"F6", "\x1b[17~", "0/64"},
    {"F7", "\x1b[18~", "0/65"},
    {"F8", "\x1b[19~", "0/66"},
    {"F9", "\x1b[20~", "0/67"},
    {"F10", "\x1b[21~", "0/68"},
    {"F11", "\x1b[23~", "0/133"},
    {"F12", "\x1b[24~", "0/134"},
    {"Shift-F1 xterm", "\x1b[1;2P", "0/84"},
    {"Ctrl-F10", "\x1b[21;5~", "0/103"},
    {"Alt-F2", "\x1b[1;3Q", "0/105"},
    {"F1 kitty CSI form", "\x1b[P", "0/59"},
};
INSTANTIATE_TEST_SUITE_P(FunctionKeys, Sequences, testing::ValuesIn(kFunctionKeys));

const Case kCharacters[] = {
    {"letter", "a", "97/30"},
    {"capital", "A", "65/30"},
    {"digit and shifted digit", "1!", "49/2 33/2"},
    {"Enter", "\r", "13/28"},
    {"Backspace DEL", "\x7f", "8/14"},
    {"Backspace ^H", "\x08", "8/14"},
    {"Tab", "\t", "9/15"},
    {"space", " ", "32/57"},
    {"Ctrl-A", "\x01", "1/30"},
    {"keypad Enter as tmux sends it (LF)", "\n", "13/28"},
    {"Ctrl-C", "\x03", "break"},
    {"several at once", "ab\x1b[A", "97/30 98/48 0/72"},
    {"box glyph UTF-8 to code page 437", "\xe2\x95\xac", "206/0"},
    {"e acute UTF-8 to code page 437", "\xc3\xa9", "130/0"},
    {"no code page 437 form (euro sign)",
     "\xe2\x82\xac"
     "x",
     "120/45"},
    {"stray continuation byte dropped", "\x80y", "121/21"},
    {"unknown sequence dropped", "\x1b[200~z", "122/44"},
};
INSTANTIATE_TEST_SUITE_P(Characters, Sequences, testing::ValuesIn(kCharacters));

const Case kAltKeys[] = {
    {"Alt-D",
     "\x1b"
     "d",
     "0/32"},
    {"Alt-E",
     "\x1b"
     "e",
     "0/18"},
    {"Alt-Shift-D",
     "\x1b"
     "D",
     "0/32"},
    {"Alt-X", "\x1bx", "0/45"},
    {"Alt-Q", "\x1bq", "0/16"},
    {"Alt-M", "\x1bm", "0/50"},
    {"Alt-1",
     "\x1b"
     "1",
     "0/120"},
    {"Alt-Enter", "\x1b\r", "0/28"},
    {"Esc Esc", "\x1b\x1b", "27/1 27/1"},
    {"Esc just before a device answer", "\x1b\x1b[?1;0c", "27/1 da-reply"},
    {"Esc just before a CTerm answer", "\x1b\x1b[=67;84c", "27/1 da-reply"},
    {"Alt-] is not a terminal's answer", "\x1b]x", "0/27 120/45"},
    {"Alt-] alone", "\x1b]", "0/27"},
    // xterm's Alt without metaSendsEscape: the eighth bit set, which in UTF-8
    // is another character, and stays that character.
    {"Alt-d as xterm's eighth bit", "\xc3\xa4", "132/0"},
};
INSTANTIATE_TEST_SUITE_P(AltKeys, Sequences, testing::ValuesIn(kAltKeys));

const Case kKitty[] = {
    {"Esc", "\x1b[27u", "27/1"},
    {"Enter", "\x1b[13u", "13/28"},
    {"Backspace", "\x1b[127u", "8/14"},
    {"Alt-d", "\x1b[100;3u", "0/32"},
    {"Ctrl-a", "\x1b[97;5u", "1/30"},
    {"Ctrl-Shift-a", "\x1b[97;6u", "1/30"},
    {"Ctrl-c is Ctrl-Break", "\x1b[99;5u", "break"},
    {"press event given", "\x1b[1;1:1A", "0/72"},
    {"repeat event", "\x1b[1;1:2A", "0/72"},
    {"release of Up", "\x1b[1;1:3A", "up:48"},
    {"release of Esc", "\x1b[27;1:3u", "up:01"},
    {"release of Del", "\x1b[3;1:3~", "up:53"},
    {"release of F2", "\x1b[1;1:3Q", "up:3C"},
    {"release of a letter", "\x1b[97;1:3u", "up:1E"},
    {"press and release of Esc", "\x1b[27u\x1b[27;1:3u", "27/1 up:01"},
    {"keypad Up", "\x1b[57419u", "0/72"},
    {"keypad 5", "\x1b[57404u", "53/76"},
    {"modifier key alone is no key", "\x1b[57441;2u", ""},
    {"flags reply", "\x1b[?1u", "kitty-reply"},
    {"device attributes reply", "\x1b[?62;22c", "da-reply"},
};
INSTANTIATE_TEST_SUITE_P(Kitty, Sequences, testing::ValuesIn(kKitty));

const Case kModifyOtherKeys[] = {
    {"Ctrl-Tab", "\x1b[27;5;9~", "0/148"},
    {"Alt-d", "\x1b[27;3;100~", "0/32"},
    {"Ctrl-Enter", "\x1b[27;5;13~", "10/28"},
};
INSTANTIATE_TEST_SUITE_P(ModifyOtherKeys, Sequences, testing::ValuesIn(kModifyOtherKeys));

// The terminal's answers to the host's questions, among keys.
const Case kAnswers[] = {
    {"palette slot, ST", "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\", "slot:1=cdcd/0000/0000"},
    {"palette slot, BEL, two digits", "\x1b]4;17;rgb:00/00/5f\x07", "slot:17=0000/0000/5f5f"},
    {"palette slot, one digit", "\x1b]4;255;rgb:f/8/0\x07", "slot:255=ffff/8888/0000"},
    {"other answers of the form dropped", "\x1b]10;rgb:ffff/ffff/ffff\x07x", "120/45"},
    {"metaSendsEscape reset", "\x1b[?1036;2$y", "mode:1036=2"},
    {"cursor style, steady block", "\x1bP1$r2 q\x1b\\x", "cursor-style:2 120/45"},
    {"cursor style, valid as 0", "\x1bP0$r6 q\x1b\\", "cursor-style:6"},
    {"cursor style not told", "\x1bP0$r\x1b\\", "cursor-style:-1"},
    {"another status answer", "\x1bP1$r0m\x1b\\", "cursor-style:-1"},
    {"Alt-P is no status answer", "\x1bPx", "0/25 120/45"},
    {"answers then a key",
     "\x1b]4;0;rgb:0/0/0\x07\x1b[?64;1c"
     "a",
     "slot:0=0000/0000/0000 da-reply 97/30"},
    // Drawing pixels.
    {"sixel among many attributes", "\x1b[?64;1;2;6;9;15;18;21;22;4c", "da-reply+sixel"},
    {"sixel second", "\x1b[?63;4;6c", "da-reply+sixel"},
    {"class 4 is no sixel", "\x1b[?4;6c", "da-reply"},
    {"14 is no 4", "\x1b[?62;14;44c", "da-reply"},
    {"cell size", "\x1b[6;16;8t", "pixels:6=8x16"},
    {"text area size", "\x1b[4;400;640t", "pixels:4=640x400"},
    {"colour registers", "\x1b[?1;0;256S", "registers:256"},
    {"colour registers refused", "\x1b[?1;3;0S", "registers:0"},
    {"kitty images", "\x1b_Gi=31;OK\x1b\\", "kitty-images"},
    {"kitty images refused, then a key", "\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\a",
     "no-kitty-images 97/30"},
    {"Alt-_ is still a key", "\x1b_a", "0/130 97/30"},
};
INSTANTIATE_TEST_SUITE_P(Answers, Sequences, testing::ValuesIn(kAnswers));

TEST(EscTimeout, LoneEscWaitsForTheTimeout) {
  dos::KeyDecoder d;
  dos::KeyEvent ev;
  d.Feed("\x1b");
  EXPECT_FALSE(d.Next(ev, false));
  EXPECT_TRUE(d.Partial());
  ASSERT_TRUE(d.Next(ev, true));
  EXPECT_EQ(Show(ev), "27/1");
  EXPECT_FALSE(d.Partial());
}

// An answer that has begun to arrive is waited for longer than a lone Esc.
TEST(EscTimeout, AnswersAreWaitedForLonger) {
  dos::KeyDecoder d;
  dos::KeyEvent ev;
  d.Feed("\x1b");
  EXPECT_EQ(d.PartialTimeoutUs(), dos::kEscTimeoutUs);
  d.Feed("]4;1;rgb:cd");
  EXPECT_FALSE(d.Next(ev, false));
  EXPECT_GT(d.PartialTimeoutUs(), dos::kEscTimeoutUs);
  d.Feed("cd/0/0\x07");
  ASSERT_TRUE(d.Next(ev, false));
  EXPECT_EQ(Show(ev), "slot:1=cdcd/0000/0000");
}

TEST(EscTimeout, PartialSequenceAtTimeoutIsEscThenTypedKeys) {
  EXPECT_EQ(DecodeChunks({"\x1b["}), "27/1 91/26");
  EXPECT_EQ(DecodeChunks({"\x1b[1;"}), "27/1 91/26 49/2 59/39");
}

// A caller's flood: a sequence that never ends, trickled a byte at a time,
// is dropped once it runs past the longest sequence, so the decoder never
// holds more; an Esc after it still comes out as the Esc key.
TEST(Floods, AnEndlessSequenceIsDropped) {
  for (const char* start : {"\x1b[", "\x1b[?", "\x1b]4;", "\x1b\x1b["}) {
    dos::KeyDecoder d;
    dos::KeyEvent ev;
    d.Feed(start);
    size_t most = 0, events = 0;
    const char filler = start[1] == ']' ? '9' : (start[2] == '?' ? '$' : ' ');
    for (int i = 0; i < 20000; ++i) {
      d.Feed(std::string(1, filler));
      while (d.Next(ev, false)) ++events;
      most = std::max(most, d.Buffered());
    }
    EXPECT_LE(most, dos::kLongestSequence + 1) << start;
    d.Feed("\x1b");
    std::string last;
    while (d.Next(ev, true)) last = Show(ev);
    EXPECT_EQ(last, "27/1") << start;
  }
}

TEST(Floods, TheBufferHoldsAtMostItsLimit) {
  dos::KeyDecoder d;
  d.Feed(std::string(dos::kDecoderBufferBytes - 10, 'a'));
  d.Feed(std::string(1000, 'b'));
  EXPECT_EQ(d.Buffered(), dos::kDecoderBufferBytes);
  dos::KeyEvent ev;
  size_t taken = 0;
  while (d.Next(ev)) ++taken;
  EXPECT_EQ(taken, dos::kDecoderBufferBytes);
  d.Feed("c");
  ASSERT_TRUE(d.Next(ev));
  EXPECT_EQ(Show(ev), "99/46");
}

struct SplitCase {
  const char* what;
  std::vector<std::string> chunks;
  const char* pairs;
};

class Splits : public testing::TestWithParam<SplitCase> {};

TEST_P(Splits, WaitForTheRestOfASequence) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(DecodeChunks(c.chunks), c.pairs) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    AcrossReads, Splits,
    testing::Values(SplitCase{"Esc | [ | A", {"\x1b", "[", "A"}, "0/72"},
                    SplitCase{"CSI params split", {"\x1b[1;5", "C"}, "0/116"},
                    SplitCase{"F5 split", {"\x1b[1", "5", "~"}, "0/63"},
                    SplitCase{"SS3 split", {"\x1bO", "Q"}, "0/60"},
                    SplitCase{"UTF-8 split", {"\xe2\x95", "\xac"}, "206/0"},
                    SplitCase{"kitty release split", {"\x1b[1;1:", "3A"}, "up:48"},
                    SplitCase{"key then partial", {"x\x1b[", "B"}, "120/45 0/80"},
                    SplitCase{"palette answer split",
                              {"\x1b]4;2", "0;rgb:00/", "cd/00\x1b", "\\"},
                              "slot:20=0000/cdcd/0000"},
                    SplitCase{"DECRPM split", {"\x1b[?1036;", "1$", "y"}, "mode:1036=1"}));

// An Esc that waited alone (the next read came after a pause no terminal
// leaves inside one Alt sequence) is the Esc key, and what follows is a key
// of its own; a sequence's rest may still come late.
struct PauseCase {
  const char* what;
  std::vector<std::string> chunks;
  int64_t pause_us;
  const char* pairs;
};

class Pauses : public testing::TestWithParam<PauseCase> {};

TEST_P(Pauses, TellAnEscKeyFromAnAltPrefix) {
  const PauseCase& c = GetParam();
  EXPECT_EQ(DecodeChunks(c.chunks, false, false, c.pause_us), c.pairs) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    EscThenKey, Pauses,
    testing::Values(PauseCase{"Esc, a pause, q", {"\x1b", "q"}, 40000, "27/1 113/16"},
                    PauseCase{"Esc, a pause, Esc", {"\x1b", "\x1b"}, 40000, "27/1 27/1"},
                    PauseCase{"Esc, a pause, an arrow", {"\x1b", "\x1b[A"}, 40000, "27/1 0/72"},
                    PauseCase{
                        "Esc, the gap, q", {"\x1b", "q"}, dos::kAltPrefixGapUs, "27/1 113/16"},
                    PauseCase{"Alt-q in one read", {"\x1bq"}, 40000, "0/16"},
                    PauseCase{"Alt-q in two reads at once", {"\x1b", "q"}, 1000, "0/16"},
                    PauseCase{"Esc | [A over a slow link", {"\x1b", "[A"}, 40000, "0/72"},
                    PauseCase{"Esc | OQ over a slow link", {"\x1b", "OQ"}, 40000, "0/60"},
                    PauseCase{"a key, a pause, Alt-q", {"x", "\x1bq"}, 40000, "120/45 0/16"}));

// A locale that is not UTF-8: typed bytes are Latin-1 characters.
TEST(EightBitInput, BytesAreLatin1Characters) {
  EXPECT_EQ(DecodeChunks({"\xe4\xe9"}, false, true), "132/0 130/0");
  EXPECT_EQ(DecodeChunks({"\x1b"
                          "d"},
                         false, true),
            "0/32")
      << "Alt as Esc prefix still";
  EXPECT_EQ(DecodeChunks({"\xa4z"}, false, true), "122/44") << "no code page 437 form";
}

TEST(LineInput, NewlineIsEnterAndCrLfIsOneEnter) {
  EXPECT_EQ(DecodeChunks({"x\ny\r\nz\r"}, true), "120/45 13/28 121/21 13/28 122/44 13/28");
  EXPECT_EQ(DecodeChunks({"a\r", "\nb"}, true), "97/30 13/28 98/48");
}

TEST(LineInput, BytesThatAreNotUtf8AreCodePage437) {
  EXPECT_EQ(DecodeChunks({"\xce\x82"}, true), "206/0 130/0");
  EXPECT_EQ(DecodeChunks({"\xc3\xa9"}, true), "130/0");
}

// A BBS terminal's bytes: code page 437 characters as they are, and DEL as
// the Delete key or as Backspace as the door is set.
TEST(BbsInput, Cp437BytesAndDel) {
  struct BbsCase {
    bool del_is_delete;
    const char* bytes;
    const char* pairs;
  } cases[] = {
      {false, "\x82\xdb", "130/0 219/0"},
      {false, "\x7f\x08", "8/14 8/14"},
      {true, "\x7f\x08", "0/83 8/14"},
  };
  for (const BbsCase& c : cases) {
    dos::KeyDecoder d;
    d.SetBbsInput(true, c.del_is_delete);
    d.Feed(c.bytes);
    std::string out;
    dos::KeyEvent ev;
    while (d.Next(ev, true)) out += (out.empty() ? "" : " ") + Show(ev);
    EXPECT_EQ(out, c.pairs) << c.bytes;
  }
}

TEST(Events, SequencesAreMarkedAsSuch) {
  dos::KeyDecoder d;
  dos::KeyEvent ev;
  d.Feed("\x1b[1;5D");
  ASSERT_TRUE(d.Next(ev));
  EXPECT_EQ(ev.key, dos::Key::kLeft);
  EXPECT_EQ(ev.mods, dos::kModCtrl);
  EXPECT_TRUE(ev.from_sequence);
  d.Feed("d");
  ASSERT_TRUE(d.Next(ev));
  EXPECT_EQ(ev.key, dos::Key::kD);
  EXPECT_FALSE(ev.from_sequence);
}

}  // namespace
