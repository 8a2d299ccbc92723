#include "glixmag/content/credit_lines.h"

#include <string_view>

namespace glix {

namespace {

constexpr CreditLine Line(std::string_view text = {}) {
  CreditLine line{};
  line.length = static_cast<uint8_t>(text.size());
  for (size_t i = 0; i < text.size(); ++i) line.text[i] = text[i];
  return line;
}

}  // namespace

// The crew of the June 1996 issue, as the member list and the editor's notes
// give them. The eight empty lines at the end leave a gap before the list
// comes round again.
const CreditLine CreditLines[kCreditLineCount] = {
    Line("GLiXmag issue six"),
    Line("June 1996"),
    Line(),
    Line("Edited by Qoz"),
    Line("at Frostbite Junction"),
    Line(),
    Line("Shell code: Vertigo Blue"),
    Line("VGA code: Razorwire"),
    Line("plasma, sand and scroller"),
    Line(),
    Line("Revenge and Illusions"),
    Line("by Moonsauce"),
    Line("EmptyNest by Kestrel"),
    Line(),
    Line("Splash pictures: Fenwick"),
    Line("Menu and header ansi:"),
    Line("Cinder and Halcyon"),
    Line(),
    Line("Articles by Vertigo Blue,"),
    Line("Qoz, zq the kid, Synaptic"),
    Line("Proofreading: Mosaic"),
    Line(),
    Line("Beta testing: Night Owl,"),
    Line("Lockjaw and Dr. Static"),
    Line("Couriers: Night Owl"),
    Line("and Lockjaw"),
    Line("Mods and NodeQuest:"),
    Line("Synaptic, Dr. Static"),
    Line("TopStats and RGList: Qoz"),
    Line(),
    Line("Zipped up on the 28th"),
    Line("WHQ: The Glass Labyrinth"),
    Line("(612) 555-0142"),
    Line("Thanks to every sysop"),
    Line("who carries the pack"),
    Line("and to you for reading."),
    Line("See you in July! -- GLiX"),
    Line(),
    Line(),
    Line(),
    Line(),
    Line(),
    Line(),
    Line(),
    Line(),
};

}  // namespace glix
