// The door's telnet layer: its offers, the answers to the caller's, IAC in
// both directions, and the caller's line ends.
#include "platform/door/telnet_protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace dos::door {
namespace {

constexpr char kIac = '\xFF', kWill = '\xFB', kWont = '\xFC', kDo = '\xFD', kDont = '\xFE';
constexpr char kSb = '\xFA', kSe = '\xF0', kNop = '\xF1';
constexpr char kBinary = 0, kEcho = 1, kSga = 3, kTtype = 24, kNaws = 31;

std::string Cmd(char verb, char option) { return {kIac, verb, option}; }

TEST(Telnet, TheDoorOffersEchoSgaAndBinary) {
  TelnetProtocol t;
  t.Start();
  EXPECT_EQ(t.TakeWire(), Cmd(kWill, kEcho) + Cmd(kWill, kSga) + Cmd(kDo, kSga) +
                              Cmd(kWill, kBinary) + Cmd(kDo, kBinary));
}

TEST(Telnet, TheCallersAsksAreAnswered) {
  struct Case {
    const char* what;
    std::string from_caller, answer;
  } cases[] = {
      {"agrees to what was offered", Cmd(kDo, kEcho) + Cmd(kWill, kBinary), ""},
      {"refuses the echo offered: nothing more to say", Cmd(kDont, kEcho), ""},
      {"offers its terminal type", Cmd(kWill, kTtype), Cmd(kDont, kTtype)},
      {"offers its window size", Cmd(kWill, kNaws), Cmd(kDont, kNaws)},
      {"asks for an option we lack", Cmd(kDo, kTtype), Cmd(kWont, kTtype)},
  };
  for (const Case& c : cases) {
    TelnetProtocol t;
    t.Start();
    t.TakeWire();
    t.Receive(c.from_caller);
    EXPECT_EQ(t.TakeWire(), c.answer) << c.what;
    EXPECT_EQ(t.TakeTyped(), "") << c.what;
  }
}

TEST(Telnet, OnlyTypedBytesReachTheKeys) {
  struct Case {
    const char* what;
    std::string from_caller, typed;
  } cases[] = {
      {"plain text", "abc", "abc"},
      {"a doubled IAC is one 255", std::string("x") + kIac + kIac + "y", "x\xFFy"},
      {"a command is dropped", std::string("a") + kIac + kNop + "b", "ab"},
      {"a sub-negotiation is dropped",
       std::string("a") + kIac + kSb + kNaws + std::string("\0\x50\0\x19", 4) + kIac + kSe + "b",
       "ab"},
      {"CR NUL is Enter", std::string("a\r\0b", 4), "a\rb"},
      {"CR LF is Enter", "a\r\nb", "a\rb"},
      {"a lone LF stays", "a\nb", "a\nb"},
      {"an escape sequence passes", "\x1b[A", "\x1b[A"},
  };
  for (const Case& c : cases) {
    TelnetProtocol t;
    t.Receive(c.from_caller);
    EXPECT_EQ(t.TakeTyped(), c.typed) << c.what;
  }
}

TEST(Telnet, ACrAndItsNulInTwoReadsAreOneEnter) {
  TelnetProtocol t;
  t.Receive("a\r");
  t.Receive(std::string("\0b", 2));
  EXPECT_EQ(t.TakeTyped(), "a\rb");
}

TEST(Telnet, OutputDoublesIac) {
  TelnetProtocol t;
  t.Send(std::string("\xDB\xFF\x1b[0m", 6));
  EXPECT_EQ(t.TakeWire(), std::string("\xDB\xFF\xFF\x1b[0m", 7));
}

}  // namespace
}  // namespace dos::door
