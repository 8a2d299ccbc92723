// The window's keys into the machine: the cases every host must agree on, fed
// as the SDL events a window gets (key down, then the text it types), and the
// rules that are the window's own.
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/runtime.h"
#include "tests/platform/key_cases.h"
#include "tests/platform/sdl/sdl_events.h"

namespace dos {
namespace {

using sdltest::KeyEvent;
using sdltest::TextEvent;

void Stroke(Machine& m, sdlkeys::Keyboard& k, const keycases::SdlStroke& s) {
  if (s.scancode != SDL_SCANCODE_UNKNOWN)
    k.Handle(m, KeyEvent(SDL_KEYDOWN, s.scancode, s.sym, s.mod));
  if (s.text) k.Handle(m, TextEvent(s.text));
}

std::string Sent(const Machine& m) {
  return keycases::Hex({m.keyboard.sent.begin(), m.keyboard.sent.end()});
}

TEST(SdlKeys, WindowEventsGiveThePcsPairsAndPortBytes) {
  for (const keycases::KeyCase& c : keycases::Cases()) {
    auto m = std::make_unique<Machine>();
    sdlkeys::Keyboard k;
    Stroke(*m, k, c.sdl);
    ASSERT_EQ(m->keyboard.queue.size(), c.queued ? 1u : 0u) << c.name;
    if (c.queued) {
      EXPECT_EQ(m->keyboard.queue.front(), (KeyPress{c.ch, c.scan})) << c.name;
    }
    EXPECT_EQ(Sent(*m), keycases::Hex(c.port60)) << c.name;
  }
}

// The layout's own characters come from the text event: AltGr-q typing "@"
// on a German keyboard, a key left of Z typing "<".
TEST(SdlKeys, TheLayoutsCharactersComeFromTheText) {
  auto m = std::make_unique<Machine>();
  sdlkeys::Keyboard k;
  Stroke(*m, k, {SDL_SCANCODE_Q, SDLK_q, KMOD_RALT | KMOD_MODE, "@"});
  Stroke(*m, k, {SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 0, "<"});
  ASSERT_EQ(m->keyboard.queue.size(), 2u);
  EXPECT_EQ(m->keyboard.queue[0], (KeyPress{'@', 3}));
  EXPECT_EQ(m->keyboard.queue[1], (KeyPress{'<', 0x33}));
  EXPECT_EQ(Sent(*m), "10 56") << "the physical keys at the port";
}

TEST(SdlKeys, KeyReleasesAndLostFocusReachThePort) {
  auto m = std::make_unique<Machine>();
  sdlkeys::Keyboard k;
  k.Handle(*m, KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT));
  m->now_us += 10 * kAssumedReleaseUs;
  ServiceKeyboard(*m);
  EXPECT_EQ(m->keyboard.port60, 0x2A) << "the window reports releases itself";
  k.Handle(*m, KeyEvent(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT));
  EXPECT_EQ(m->keyboard.port60, 0xAA);
  k.Handle(*m, KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP));
  EXPECT_EQ(ReadPort60(*m), 0x48);
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  k.Handle(*m, lost);
  EXPECT_EQ(m->keyboard.port60, 0xC8) << "a key held as the focus goes is let go";
}

TEST(SdlKeys, CtrlCAndCtrlBreakEndTheProgram) {
  auto m = std::make_unique<Machine>();
  sdlkeys::Keyboard k;
  EXPECT_THROW(k.Handle(*m, KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL)),
               ProgramExit);
  EXPECT_THROW(k.Handle(*m, KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_RCTRL)),
               ProgramExit);
  EXPECT_NO_THROW(k.Handle(*m, KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_C, SDLK_c)));
}

TEST(SdlKeys, TypeAheadHoldsFifteenAndTheRestWait) {
  auto m = std::make_unique<Machine>();
  sdlkeys::Keyboard k;
  for (int i = 0; i < 40; ++i) {
    char text[2] = {static_cast<char>('a' + i % 26), 0};
    auto sc = static_cast<SDL_Scancode>(SDL_SCANCODE_A + i % 26);
    Stroke(*m, k, {sc, static_cast<SDL_Keycode>('a' + i % 26), 0, text});
  }
  EXPECT_EQ(m->keyboard.queue.size(), 15u);
  EXPECT_EQ(m->keyboard.held.size(), 25u);
  EXPECT_EQ(m->keyboard.held.back().ch, 'a' + 39 % 26) << "in the order typed";
}

}  // namespace
}  // namespace dos
