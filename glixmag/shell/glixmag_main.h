// The magazine program: start-up, the main menu and shutdown.
#pragma once

#include <string>
#include <vector>

namespace glix {

struct TuneImage;

// The tune image that belongs to a MusicState of 0..2.
const TuneImage& TuneFor(int music_state);

void GlixmagMain(const std::vector<std::string>& args);

}  // namespace glix
