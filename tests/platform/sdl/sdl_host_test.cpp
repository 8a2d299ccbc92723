// The window host run for real on SDL's offscreen video driver: keys pushed as
// SDL events reach the program as BIOS pairs and port 60h codes, closing the
// window and Ctrl-C end it with 255, SIGTERM with 143, and without a display it ends with 1.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/host.h"
#include "platform/core/machine.h"
#include "platform/core/runtime.h"
#include "platform/core/vga.h"
#include "platform/sdl/sdl_host.h"
#include "tests/platform/sdl/sdl_events.h"

namespace {

void PushKey(Uint32 type, SDL_Scancode sc, SDL_Keycode sym, uint16_t mod = 0) {
  SDL_Event ev = sdltest::KeyEvent(type, sc, sym, mod);
  SDL_PushEvent(&ev);
}

void PushText(const char* utf8) {
  SDL_Event ev = sdltest::TextEvent(utf8);
  SDL_PushEvent(&ev);
}

// SDL unloads its video driver's libraries (for the offscreen driver Mesa's
// EGL and software rasteriser) at every SDL_VideoQuit. What they keep for
// themselves would then show as leaks from unknown modules; kept loaded for
// the whole run, it stays theirs, and the leak check (with the suppressions
// in tests/sanitize/) looks at ours. Every library loaded by now stays.
void KeepLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0])
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

class SdlHost : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_VideoInit("offscreen") != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
    SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    if (SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr) {
      KeepLoadedLibraries();
      SDL_DestroyRenderer(r);
    }
    if (w) SDL_DestroyWindow(w);
    std::string error = SDL_GetError();
    SDL_VideoQuit();
    if (!w) GTEST_SKIP() << "no offscreen window: " << error;
  }
  std::vector<int> got;  // what the program under test saw

  int Run(const dos::ProgramMain& program) {
    auto host = dos::MakeSdlHost();
    return dos::RunWithHost(*host, {}, program);
  }
};

TEST_F(SdlHost, KeysArriveAsBiosPairs) {
  int code = Run([&](const std::vector<std::string>&) {
    dos::WriteText("Press keys");
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_DOWN, SDLK_DOWN);
    PushKey(SDL_KEYUP, SDL_SCANCODE_DOWN, SDLK_DOWN);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_X, SDLK_x);
    PushText("x");
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_D, SDLK_d, KMOD_LALT);
    PushText("d");  // what X11 sends with Alt-D: not a key of its own
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
    for (int i = 0; i < 6; ++i) got.push_back(dos::GetKey());
    got.push_back(dos::ReadKeyboardPort());
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(got, (std::vector<int>{0, 80, 'x', 0, 32, 13, 0x1C}));
}

TEST_F(SdlHost, KeyReleaseShowsInPort60) {
  int code = Run([&](const std::vector<std::string>&) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
    dos::Delay(1);
    got.push_back(dos::ReadKeyboardPort());
    PushKey(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
    dos::Delay(1);
    got.push_back(dos::ReadKeyboardPort());
    got.push_back(dos::KeyWaiting());
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(got, (std::vector<int>{0x2A, 0xAA, 0}));
}

// A tapped Esc: its press and release reach the window in one batch, either
// while the program polls the port (as the sand does) or during a retrace
// wait. The program still sees the make code before the break.
TEST_F(SdlHost, TappedKeyShowsItsMakeCodeInPort60) {
  for (bool in_wait : {false, true}) {
    got.clear();
    int code = Run([&](const std::vector<std::string>&) {
      dos::SetVideoMode(dos::kMode12h);
      dos::WaitRetraceStart();
      PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
      PushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
      if (in_wait) dos::WaitRetraceStart();
      // The sand's watch: a look at the port after every frame, until Esc.
      for (int polls = 0; polls < 1000000; ++polls) {
        uint8_t seen = dos::ReadKeyboardPort();
        if (seen == 0x01 || seen == 0x81) {
          got.push_back(seen);
          break;
        }
      }
      dos::Delay(1);
      got.push_back(dos::ReadKeyboardPort());
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(got, (std::vector<int>{0x01, 0x81})) << (in_wait ? "in a wait" : "in polls");
  }
}

TEST_F(SdlHost, ClosingTheWindowActsAsCtrlBreak) {
  int code = Run([&](const std::vector<std::string>&) {
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
    dos::GetKey();
    got.push_back(1);  // not reached
  });
  EXPECT_EQ(code, 255);
  EXPECT_TRUE(got.empty());
}

TEST_F(SdlHost, CtrlCEndsTheProgramInADelay) {
  int code = Run([&](const std::vector<std::string>&) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL);
    dos::Delay(5000);
    got.push_back(1);
  });
  EXPECT_EQ(code, 255);
  EXPECT_TRUE(got.empty());
}

// SIGTERM (a shutdown) ends the program with 143 also while it waits for a
// key, as on every host; SDL does not take it as a closed window.
TEST_F(SdlHost, SigtermEndsTheProgramWith143) {
  int code = Run([&](const std::vector<std::string>&) {
    std::raise(SIGTERM);
    dos::GetKey();
    got.push_back(1);
  });
  EXPECT_EQ(code, 143);
  EXPECT_TRUE(got.empty());
}

TEST_F(SdlHost, ClockFollowsTheWallClock) {
  int code = Run([&](const std::vector<std::string>&) {
    int64_t t0 = dos::NowMs();
    dos::Delay(30);
    got.push_back(static_cast<int>(dos::NowMs() - t0));
    dos::SetVideoMode(dos::kMode13h);
    int64_t r0 = dos::M().now_us;
    for (int i = 0; i < 10; ++i) dos::WaitRetraceStart();
    got.push_back(static_cast<int>(dos::M().now_us - r0));
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_GE(got[0], 30);
  EXPECT_GE(got[1], 9 * dos::kRetracePeriodUs);
}

// The window's middle pixel as 0xRRGGBB, read back from its renderer.
uint32_t WindowMiddle() {
  for (Uint32 id = 1; id < 64; ++id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    SDL_Renderer* r = w ? SDL_GetRenderer(w) : nullptr;
    if (!r) continue;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(r, &width, &height);
    SDL_Rect at{width / 2, height / 2, 1, 1};
    uint32_t pixel = 0;
    if (SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_RGB888, &pixel, 4) != 0) return 0xFF000000u;
    return pixel & 0xFFFFFF;
  }
  return 0xFF000000u;  // no window
}

// Each change the program makes reaches the window, without the window
// itself changing: in the program's waits (a delay, the retrace waits of an
// effect that polls the port in between), and for a program that only polls
// (the plasma's cloud build, looking for a key) in its polls. Each colour is
// looked for for up to five seconds, so that a busy machine that draws late
// does not fail the test.
TEST_F(SdlHost, TheWindowShowsWhatTheProgramDraws) {
  enum class Way { kDelay, kRetraceWaits, kPollsOnly };
  for (Way way : {Way::kDelay, Way::kRetraceWaits, Way::kPollsOnly}) {
    got.clear();
    int code = Run([&](const std::vector<std::string>&) {
      dos::SetVideoMode(dos::kMode13h);
      dos::SetDacEntry(1, 63, 0, 0);
      dos::SetDacEntry(2, 0, 63, 0);
      for (uint8_t colour : {uint8_t{1}, uint8_t{2}}) {
        const uint32_t want = colour == 1 ? 0xFF0000u : 0x00FF00u;
        for (uint32_t i = 0; i < 64000; ++i) dos::WriteVideoByte(i, colour);
        const int64_t until_ms = dos::NowMs() + 5000;
        uint32_t shown = 0;
        do {
          const int64_t step_ms = dos::NowMs() + 100;
          while (dos::NowMs() < step_ms) {
            if (way == Way::kDelay) dos::Delay(100);
            if (way == Way::kRetraceWaits) dos::WaitRetraceStart();
            for (int i = 0; i < 128; ++i) dos::ReadKeyboardPort();
          }
          shown = WindowMiddle();
        } while (shown != want && dos::NowMs() < until_ms);
        got.push_back(static_cast<int>(shown));
      }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(got, (std::vector<int>{0xFF0000, 0x00FF00})) << static_cast<int>(way);
  }
}

TEST(SdlHostWithoutDisplay, EndsWithCodeOneAndSaysWhy) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  auto host = dos::MakeSdlHost();
  testing::internal::CaptureStderr();
  int code = -1;
  try {
    host->Start(dos::M());
  } catch (const dos::ProgramExit& e) {
    code = e.code;
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find("Cannot open a window"), std::string::npos) << err;
  host->Finish(dos::M(), 1);  // harmless after a failed start
}

}  // namespace
