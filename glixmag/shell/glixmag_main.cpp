// The magazine's spine: start-up, the main menu and shutdown.
//
// Start-up checks the two splash files (in the current folder, or else in the
// installed share folder: dos::DataFile), starts a random tune, shows a random
// splash picture and fades the main menu in. Quitting fades the music and the
// screen to the closing line, which stays on the screen after the program ends.
#include "glixmag/shell/glixmag_main.h"

#include "glixmag/content/screens.h"
#include "glixmag/content/tunes.h"
#include "glixmag/graphics/crunched_screen.h"
#include "glixmag/graphics/fades.h"
#include "glixmag/graphics/plasma.h"
#include "glixmag/graphics/splash.h"
#include "glixmag/shell/magazine_files.h"
#include "glixmag/shell/main_menu.h"
#include "glixmag/shell/music_kit.h"
#include "glixmag/shell/random.h"
#include "glixmag/shell/shell_state.h"
#include "platform/core/console.h"
#include "platform/core/dosfile.h"
#include "platform/core/runtime.h"

namespace glix {

namespace {

constexpr const char* kSplashNames[2] = {"GMAG06-1.DAT", "GMAG06-2.DAT"};
constexpr int kSplashMs = 5000;
constexpr int kClosingMs = 2000;
constexpr int kNoScreenExit = 1;

bool CanOpen(const char* name) {
  dos::BinaryFile f;
  return f.OpenRead(dos::DataFile(name)) == 0;
}

void MissingDataFileNotice(int file) {
  dos::WriteLine();
  dos::SetForeground(12);
  dos::WriteLine("GLiXmag was unable to find one if its data files.");
  dos::WriteLine();
  dos::WriteText("Please make sure ");
  dos::WriteText(kSplashNames[file]);
  dos::WriteLine(" is in the same directory you are");
  dos::WriteLine("running GLiXmag from.  If your GLiXmag did NOT come with the file");
  dos::WriteLine("GMAG06-1.DAT, you are running a bootlegged version of GLiXmag,");
  dos::WriteLine("Be sure to inform your sysop and have him/her get the OFFICIAL");
  dos::WriteLine("release.");
  dos::WriteLine();
  dos::SetForeground(7);
  dos::EndProgram(0);
}

void CheckDataFiles() {
  for (int file = 0; file < 2; ++file)
    if (!CanOpen(kSplashFiles[file])) MissingDataFileNotice(file);
}

void PickSplash() {
  Randomize();
  ShowSplash(dos::DataFile(kSplashFiles[Random(2)]), kSplashMs);
}

[[noreturn]] void CloseMagazine() {
  dos::SetBackground(0);
  dos::DeleteFile(kPlasmaCacheName);
  MusicPlayer.PlayerFade();
  FadeOutSequence();
  dos::ClearScreen();
  DrawCrunchedScreen(ClosingScreen.bytes, ClosingScreen.length);
  FadeIn();
  dos::MoveCursor(1, 3);
  dos::Delay(kClosingMs);
  MusicPlayer.PlayerStop();
  MusicPlayer.PlayerDone();
  dos::SetCursorShape(dos::kCursorNormal);
  dos::EndProgram(0);
}

}  // namespace

const TuneImage& TuneFor(int music_state) {
  switch (music_state) {
    case 1: return TuneIllusions;
    case 2: return TuneEmptyNest;
    default: return TuneRevenge;
  }
}

void GlixmagMain(const std::vector<std::string>&) {
  if (!dos::HasScreen()) {
    dos::WriteLine("GLiXmag needs a terminal with cursor addressing to show its screens on.");
    dos::EndProgram(kNoScreenExit);
  }
  Speed = kPlasmaStartSpeed;  // kept from one plasma to the next within a run only
  CheckDataFiles();
  Randomize();
  MusicGuard music_guard;  // the kit is released on every way out from here on
  MusicPlayer.PlayerInit();
  MusicState = static_cast<int16_t>(Random(3));
  MusicPlayer.PlayerSelect(TuneFor(MusicState));
  MusicPlayer.PlayerStart();
  PickSplash();
  dos::SetCursorShape(dos::kCursorHidden);
  FadeOutSequence();
  dos::ClearScreen();
  DrawCrunchedScreen(MainMenuScreen.bytes, MainMenuScreen.length);
  Highlight(1);
  MenuEntry = 1;
  LastKey = ' ';
  LastScan = ' ';
  FadeIn();
  MenuLoop();
  CloseMagazine();
}

}  // namespace glix
