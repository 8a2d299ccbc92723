// Sound out through SDL's audio subsystem, on SDL's dummy driver (which pulls
// samples at the real rate as a card would) and on a driver that is not there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/audio/sdl_audio.h"

namespace {

std::atomic<long> frames_pulled{0};

void CountingSource(void* user, int16_t* stereo, int frames) {
  *static_cast<int*>(user) = 1;
  for (int i = 0; i < 2 * frames; ++i) stereo[i] = 0;
  frames_pulled += frames;
}

bool WaitForFrames(long at_least) {
  for (int i = 0; i < 200 && frames_pulled < at_least; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return frames_pulled >= at_least;
}

TEST(SdlAudio, PullsFramesUntilClosedAndOpensAgain) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  int touched = 0;
  for (int round = 0; round < 2; ++round) {
    frames_pulled = 0;
    ASSERT_TRUE(dos::SdlAudioOpen(CountingSource, &touched, 44100)) << "round " << round;
    EXPECT_TRUE(WaitForFrames(4096)) << "round " << round;
    dos::SdlAudioClose();
    long after_close = frames_pulled;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(frames_pulled, after_close) << "the source is not called after the close";
  }
  EXPECT_EQ(touched, 1);  // the user pointer reaches the source
  dos::SdlAudioClose();   // closing twice is harmless
}

// Runs an open and a close with standard error caught; returns what was printed.
std::string StderrOf(bool* opened) {
  std::string path = "/tmp/sdl_audio_stderr_" + std::to_string(getpid());
  fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(fd, STDERR_FILENO);
  close(fd);
  int touched = 0;
  *opened = dos::SdlAudioOpen(CountingSource, &touched, 44100);
  dos::SdlAudioClose();
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string printed;
  if (FILE* f = fopen(path.c_str(), "r")) {
    for (int c; (c = fgetc(f)) != EOF;) printed += char(c);
    fclose(f);
  }
  remove(path.c_str());
  return printed;
}

TEST(SdlAudio, AFailedOpenIsSilent) {
  // A driver that is not there fails; ALSA on a machine without a card fails
  // too and its library complains on standard error unless kept quiet. (With
  // a card, ALSA opens; then nothing is printed either.)
  struct Case {
    const char* driver;
    bool may_open;
  };
  for (const Case& c : {Case{"no-such-driver", false}, Case{"alsa", true}}) {
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    bool opened = true;
    EXPECT_EQ(StderrOf(&opened), "") << c.driver;
    if (!c.may_open) {
      EXPECT_FALSE(opened) << c.driver;
    }
  }
}

TEST(SdlAudio, RefusesAMissingSourceOrRate) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_FALSE(dos::SdlAudioOpen(nullptr, nullptr, 44100));
  int touched = 0;
  EXPECT_FALSE(dos::SdlAudioOpen(CountingSource, &touched, 0));
  dos::SdlAudioClose();
}

}  // namespace
