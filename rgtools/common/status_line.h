// The marked console lines of the Renegade tools.
#pragma once

#include <string_view>

namespace rgtools {

constexpr int kMarkerColour = 9;   // light blue
constexpr int kMessageColour = 7;  // light grey
constexpr int kPromptColour = 15;  // white

// "  ■" in light blue, the message in light grey, a line end.
void WriteStatusLine(std::string_view message);
// "  ■" in light blue, the prompt in white, a line end.
void WritePromptLine(std::string_view prompt);

}  // namespace rgtools
