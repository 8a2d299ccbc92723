// The marked console lines of the Renegade tools.
#pragma once

#include <string_view>

#include "platform/core/pc_colours.h"

namespace rgtools {

constexpr int kMarkerColour = dos::kLightBlue;
constexpr int kMessageColour = dos::kLightGrey;
constexpr int kPromptColour = dos::kWhite;

// "  ■" in light blue, the message in light grey, a line end.
void WriteStatusLine(std::string_view message);
// "  ■" in light blue, the prompt in white, a line end.
void WritePromptLine(std::string_view prompt);

}  // namespace rgtools
