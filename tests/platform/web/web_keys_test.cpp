// The page's keys into the machine: the cases every host must agree on, fed
// as the messages the page sends for the browser's key events.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/web/web_protocol.h"
#include "tests/platform/key_cases.h"

namespace dos {
namespace {

struct PageStroke {
  const char* code;  // KeyboardEvent.code
  int mods;
  const char* typed;  // KeyboardEvent.key when it is one character
};

// The browser's event for each shared case, by the case's name.
const std::map<std::string, PageStroke>& Strokes() {
  static const std::map<std::string, PageStroke> strokes = {
      {"a", {"KeyA", 0, "a"}},
      {"Shift-a", {"KeyA", kModShift, "A"}},
      {"!", {"Digit1", kModShift, "!"}},
      {"Space", {"Space", 0, " "}},
      {"Enter", {"Enter", 0, ""}},
      {"Esc", {"Escape", 0, ""}},
      {"Ctrl-[ is Esc", {"BracketLeft", kModCtrl, "["}},
      {"Backspace", {"Backspace", 0, ""}},
      {"Tab", {"Tab", 0, ""}},
      {"Shift-Tab", {"Tab", kModShift, ""}},
      {"Ctrl-A", {"KeyA", kModCtrl, "a"}},
      {"Ctrl-Enter", {"Enter", kModCtrl, ""}},
      {"Up", {"ArrowUp", 0, ""}},
      {"Down", {"ArrowDown", 0, ""}},
      {"Home", {"Home", 0, ""}},
      {"PgDn", {"PageDown", 0, ""}},
      {"Ins", {"Insert", 0, ""}},
      {"Del", {"Delete", 0, ""}},
      {"Ctrl-Left", {"ArrowLeft", kModCtrl, ""}},
      {"Ctrl-Up", {"ArrowUp", kModCtrl, ""}},
      {"Alt-Down", {"ArrowDown", kModAlt, ""}},
      {"F1", {"F1", 0, ""}},
      {"F10", {"F10", 0, ""}},
      {"Shift-F1", {"F1", kModShift, ""}},
      {"Ctrl-F2", {"F2", kModCtrl, ""}},
      {"Alt-F3", {"F3", kModAlt, ""}},
      {"F12", {"F12", 0, ""}},
      {"Ctrl-F12", {"F12", kModCtrl, ""}},
      {"Alt-D", {"KeyD", kModAlt, "d"}},
      {"Alt-E", {"KeyE", kModAlt, "e"}},
      {"Alt-1", {"Digit1", kModAlt, "1"}},
      {"Alt-0", {"Digit0", kModAlt, "0"}},
      {"keypad 7, Num Lock on", {"Numpad7", kModNumLock, "7"}},
      {"keypad Enter", {"NumpadEnter", 0, ""}},
      {"keypad Enter as tmux sends it", {"NumpadEnter", 0, ""}},
      {"e acute, no key of its own", {"", 0, "\u00e9"}},
      {"Ctrl-1 queues nothing", {"Digit1", kModCtrl, "1"}},
  };
  return strokes;
}

// The message the page's script builds for a key going down.
std::string PageMessage(const PageStroke& s) {
  std::string m = {static_cast<char>(web::kKeyDown), static_cast<char>(s.mods),
                   static_cast<char>(std::string(s.code).size())};
  return m + s.code + s.typed;
}

TEST(WebKeys, PageKeysGiveThePcsPairsAndPortBytes) {
  for (const keycases::KeyCase& c : keycases::Cases()) {
    auto it = Strokes().find(c.name);
    ASSERT_NE(it, Strokes().end()) << "no browser event for the case " << c.name;
    web::PageKey key;
    ASSERT_TRUE(web::ReadPageMessage(PageMessage(it->second), key)) << c.name;
    auto m = std::make_unique<Machine>();
    web::PageKeyDown(*m, key.code, key.mods, key.typed);
    ASSERT_EQ(m->keyboard.queue.size(), c.queued ? 1u : 0u) << c.name;
    if (c.queued) {
      EXPECT_EQ(m->keyboard.queue.front(), (KeyPress{c.ch, c.scan})) << c.name;
    }
    EXPECT_EQ(keycases::Hex({m->keyboard.sent.begin(), m->keyboard.sent.end()}),
              keycases::Hex(c.port60))
        << c.name;
  }
}

// A layout's own characters come as the page types them: AltGr-q typing "@"
// on a German keyboard keeps the physical key at the port.
TEST(WebKeys, TheLayoutsCharactersComeAsTyped) {
  auto m = std::make_unique<Machine>();
  web::PageKeyDown(*m, "KeyQ", 0, "@");
  web::PageKeyDown(*m, "IntlBackslash", 0, "<");
  ASSERT_EQ(m->keyboard.queue.size(), 2u);
  EXPECT_EQ(m->keyboard.queue[0], (KeyPress{'@', 3}));
  EXPECT_EQ(m->keyboard.queue[1], (KeyPress{'<', 0x33}));
  EXPECT_EQ(keycases::Hex({m->keyboard.sent.begin(), m->keyboard.sent.end()}), "10 56");
}

TEST(WebKeys, UnknownCodesQueueNothingOfTheirOwn) {
  auto m = std::make_unique<Machine>();
  web::PageKeyDown(*m, "MetaLeft", 0, "");
  web::PageKeyDown(*m, "LaunchMail", kModAlt, "x");
  EXPECT_TRUE(m->keyboard.queue.empty());
  EXPECT_TRUE(m->keyboard.sent.empty());
}

}  // namespace
}  // namespace dos
