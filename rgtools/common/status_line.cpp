#include "rgtools/common/status_line.h"

#include "platform/core/console.h"
#include "platform/core/cp437.h"

namespace rgtools {

using dos::operator""_cp;

static void WriteMarkedLine(int colour, std::string_view text) {
  dos::SetForeground(kMarkerColour);
  dos::WriteText("  ■"_cp);
  dos::SetForeground(colour);
  dos::WriteLine(text);
}

void WriteStatusLine(std::string_view message) { WriteMarkedLine(kMessageColour, message); }

void WritePromptLine(std::string_view prompt) { WriteMarkedLine(kPromptColour, prompt); }

}  // namespace rgtools
