#include "glixmag/shell/main_menu.h"

#include "glixmag/shell/article_viewer.h"
#include "glixmag/shell/effects.h"
#include "glixmag/shell/shell_state.h"
#include "glixmag/shell/song_menu.h"
#include "platform/core/console.h"
#include "platform/core/keys.h"

namespace glix {

namespace {

constexpr const char* kLabels[kMenuEntries] = {
    " News from the prez ", "   News from Qoz    ", "  June member list  ", "  Punk/Ska to TMS   ",
    "  RG menus & ansis  ", "   zq on Society    ", "   June mods list   ", "    Change Music    ",
    "  Cool VGA Effects  ", "      Credits       ", "       Quit!        ",
};

void ReadMenuKey() {
  LastKey = dos::GetKey();
  LastScan = LastKey == 0 ? dos::GetKey() : ' ';
}

void MoveBar(int from, int to) {
  Unhighlight(from);
  Highlight(to);
}

}  // namespace

const char* MenuLabel(int entry) { return kLabels[entry - 1]; }

void Highlight(int entry) {
  dos::MoveCursor(3, MenuRow(entry));
  dos::SetBackground(4);
  dos::SetForeground(15);
  dos::WriteText(MenuLabel(entry));
  dos::SetBackground(0);
  dos::MoveCursor(3, MenuRow(entry));
}

void Unhighlight(int entry) {
  dos::MoveCursor(3, MenuRow(entry));
  dos::SetBackground(0);
  dos::SetForeground(7);
  dos::WriteText(MenuLabel(entry));
}

void MenuLoop() {
  for (;;) {
    ReadMenuKey();
    if (LastScan == dos::key::kUp) {
      if (MenuEntry > 1) {
        --MenuEntry;
        MoveBar(MenuEntry + 1, MenuEntry);
      }
    } else if (LastScan == dos::key::kDown) {
      if (MenuEntry < kMenuEntries) {
        ++MenuEntry;
        MoveBar(MenuEntry - 1, MenuEntry);
      }
    } else if (LastKey == dos::key::kEnter) {
      if (MenuEntry <= kArticleCount) {
        ArticleViewer(MenuEntry);
        LastKey = ' ';
      } else if (MenuEntry == kMusicEntry) {
        SongMenu(MusicState);
        LastKey = ' ';  // the Esc that closed the song menu must not end the program
      } else if (MenuEntry == kEffectsEntry) {
        RunEffect();
      } else if (MenuEntry == kCreditsEntry) {
        CreditsSequence();
      } else if (MenuEntry == kQuitEntry) {
        LastKey = dos::key::kEsc;
      }
    }
    if (LastKey == dos::key::kEsc) return;
  }
}

}  // namespace glix
