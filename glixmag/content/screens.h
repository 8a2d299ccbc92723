// The magazine's stored text screens, crunched at build time from the art in
// glixmag/content/screens/ (drawn with DrawCrunchedScreen).
#pragma once

#include <cstdint>

namespace glix {

struct CrunchedImage {
  const uint8_t* bytes;
  uint16_t length;
};

extern const CrunchedImage MainMenuScreen;       // rows 1-23, the main menu's labels
extern const CrunchedImage SongMenuScreen;       // rows 1-23, the song menu's labels
extern const CrunchedImage ArticleHeaderScreen;  // rows 1-5
extern const CrunchedImage ClosingScreen;        // row 1, then 23 new lines

}  // namespace glix
