#include "platform/terminal/terminal_profile.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace dos {

namespace {

std::string Lower(const char* s) {
  std::string out = s ? s : "";
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool Has(std::string_view s, std::string_view part) { return s.find(part) != s.npos; }

// Terminal names that follow xterm's private sequences.
constexpr std::string_view kXtermLike[] = {
    "xterm",   "rxvt",   "urxvt",   "screen",     "tmux",  "kitty",  "alacritty", "foot",
    "wezterm", "gnome",  "konsole", "vte",        "putty", "mintty", "iterm",     "contour",
    "ghostty", "mlterm", "st-",     "terminator", "eterm", "termite"};

TerminalFamily FamilyOf(const std::string& term) {
  if (term.empty() || term == "dumb" || term == "unknown" || StartsWith(term, "vt52"))
    return TerminalFamily::kNone;
  if (StartsWith(term, "linux")) return TerminalFamily::kLinux;
  if (StartsWith(term, "vt") && term.size() > 2 && term[2] >= '2' && term[2] <= '5')
    return TerminalFamily::kVt220;
  if (StartsWith(term, "vt1")) return TerminalFamily::kVt100;
  if (term == "st") return TerminalFamily::kXterm;
  for (std::string_view p : kXtermLike)
    if (StartsWith(term, p)) return TerminalFamily::kXterm;
  return TerminalFamily::kAnsi;
}

ColourMode XtermColours(const std::string& term, const std::string& colorterm) {
  if (Has(term, "-mono") || (term.size() > 2 && term.substr(term.size() - 2) == "-m"))
    return ColourMode::kMono;
  if (colorterm == "truecolor" || colorterm == "24bit" || Has(term, "-direct"))
    return ColourMode::kTrueColour;
  if (Has(term, "256col")) return ColourMode::k256;
  if (Has(term, "16col") || Has(term, "88col") || Has(term, "8col") ||
      (term.size() > 6 && term.substr(term.size() - 6) == "-color"))
    return ColourMode::k16;
  return ColourMode::k256;
}

}  // namespace

TerminalEnv EnvironmentNow() {
  TerminalEnv env;
  env.term = std::getenv("TERM");
  env.colorterm = std::getenv("COLORTERM");
  env.lc_all = std::getenv("LC_ALL");
  env.lc_ctype = std::getenv("LC_CTYPE");
  env.lang = std::getenv("LANG");
  return env;
}

bool LocaleIsUtf8(const TerminalEnv& env) {
  for (const char* v : {env.lc_all, env.lc_ctype, env.lang}) {
    if (!v || !*v) continue;
    std::string s = Lower(v);
    return Has(s, "utf-8") || Has(s, "utf8");
  }
  return false;
}

TerminalProfile ProfileFor(const TerminalEnv& env) {
  TerminalProfile p;
  const std::string term = Lower(env.term);
  p.family = FamilyOf(term);
  const bool utf8 = LocaleIsUtf8(env);
  p.path.glyphs = utf8 ? GlyphEncoding::kUtf8 : GlyphEncoding::kAscii;
  p.eight_bit_input = !utf8;
  p.path.synchronized_updates = false;
  p.path.cursor = CursorControl::kNone;
  switch (p.family) {
    case TerminalFamily::kNone:
    case TerminalFamily::kAnsi: p.path.colours = ColourMode::k16; break;
    case TerminalFamily::kXterm: {
      p.path.colours = XtermColours(term, Lower(env.colorterm));
      p.path.cursor = CursorControl::kXterm;
      p.path.synchronized_updates = true;
      p.ask_kitty_keyboard = true;
      p.modify_other_keys = true;
      p.meta_sends_escape = true;
      p.ask_pixels = true;
      // The multiplexers neither answer nor pass on the palette query.
      p.ask_palette =
          !StartsWith(term, "screen") && !StartsWith(term, "tmux") &&
          (p.path.colours == ColourMode::k256 || p.path.colours == ColourMode::kTrueColour);
      break;
    }
    case TerminalFamily::kLinux:
      // The console maps 256 and 24-bit colours badly, and its 16 slots can
      // be set: the palette path, without asking.
      p.path.colours = ColourMode::kPalette16;
      p.path.cursor = CursorControl::kLinux;
      break;
    case TerminalFamily::kVt220:
      p.path.colours = ColourMode::kMono;
      p.path.cursor = CursorControl::kVisibility;
      break;
    case TerminalFamily::kVt100: p.path.colours = ColourMode::kMono; break;
  }
  return p;
}

}  // namespace dos
