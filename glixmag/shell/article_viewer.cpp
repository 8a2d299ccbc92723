#include "glixmag/shell/article_viewer.h"

#include <cctype>
#include <string>

#include "glixmag/content/screens.h"
#include "glixmag/graphics/crunched_screen.h"
#include "glixmag/graphics/fades.h"
#include "glixmag/shell/magazine_files.h"
#include "platform/core/console.h"
#include "platform/core/dosfile.h"
#include "platform/core/keys.h"
#include "platform/core/line_entry.h"
#include "platform/core/runtime.h"

namespace glix {

namespace {

constexpr int kWindowRows = 18;
constexpr int kFirstRow = 6;
constexpr int kStatusRow = 24;
constexpr const char* kStatusText =
    " Use Up/Down/PageUp/PageDown to scroll\xC4"
    "eXtract\xC4[ESC] quits      [GLiXmag] 06/96 ";
constexpr const char* kExtractPrompt =
    " Filename:                                                                      ";
constexpr const char* kExtractDone =
    " Article has been successfully extracted.      Press a key to continue...       ";
// What the status row says instead where the user does not get the file: a
// name of the magazine's own files (written, it would replace or shadow
// them), or a download the user's terminal did not take.
constexpr const char* kExtractRefused =
    " That name is the magazine's own file.         Press a key to continue...       ";
constexpr const char* kDownloadNotStarted =
    " Your terminal did not start the download.     Press a key to continue...       ";
constexpr const char* kDownloadBroken =
    " The download did not complete.                Press a key to continue...       ";

// Viewer state of the open article.
int g_article = 1;
int32_t BottomLine = kWindowRows;

int32_t LineCount() { return Article(g_article).LineCount; }

// A colour code: a bar, then 0 or 1, then a digit, all within the text.
bool IsColourCode(std::string_view text, size_t i) {
  return text[i] == '|' && i + 2 < text.size() && (text[i + 1] == '0' || text[i + 1] == '1') &&
         std::isdigit(static_cast<unsigned char>(text[i + 2]));
}

// Writes a line without its colour codes, as the extracted file holds it.
std::string WithoutCodes(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsColourCode(text, i)) {
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

void ShowPercent() {
  int32_t percent = BottomLine * 100 / LineCount();
  dos::MoveCursor(60, kStatusRow);
  dos::SetForeground(9);
  dos::SetBackground(1);
  dos::WriteInt(percent);
  dos::WriteText("% ");
}

void ShowStatus() {
  dos::MoveCursor(1, kStatusRow);
  dos::SetForeground(0);
  dos::SetBackground(1);
  dos::WriteText(kStatusText);
  ShowPercent();
  dos::SetBackground(0);
  dos::SetForeground(15);
}

void RedrawWindow() {
  dos::SetForeground(15);
  dos::SetBackground(0);
  for (int k = 1; k <= kWindowRows; ++k) {
    dos::MoveCursor(1, kFirstRow - 1 + k);
    DrawArticleLine(ArticleLine(g_article, BottomLine - kWindowRows + k));
  }
}

// The 81st character of the last window row lands on the status row's first
// cell; put the blank on blue back.
void RepairStatusRow() {
  dos::MoveCursor(1, kStatusRow);
  dos::SetBackground(1);
  dos::SetForeground(0);
  dos::WriteText(" ");
  dos::SetBackground(0);
  dos::MoveCursor(1, kFirstRow);
  dos::SetForeground(15);
}

bool IsBlankName(const std::string& name) { return name.empty() || name == " " || name == "  "; }

// The name's field on the status row: columns 12 to 79, with the cursor at
// most in column 80, so the echo never wraps into row 25 or scrolls the
// screen. A longer name shows its last 68 characters.
constexpr int kNameColumn = 12;
constexpr size_t kNameCells = 68;

// Shows the name's tail in the field, blanking what an earlier, longer echo
// left, and returns how many cells it shows.
size_t EchoName(const std::string& name, size_t shown_before) {
  size_t from = name.size() > kNameCells ? name.size() - kNameCells : 0;
  std::string_view tail = std::string_view(name).substr(from);
  dos::MoveCursor(kNameColumn, kStatusRow);
  dos::WriteText(tail);
  if (shown_before > tail.size()) dos::WriteText(std::string(shown_before - tail.size(), ' '));
  dos::MoveCursor(kNameColumn + static_cast<int>(tail.size()), kStatusRow);
  return tail.size();
}

// The console's line entry rules (dos::LineEntry), echoed in the field; an
// extended key stores nothing. Enter ends it and writes nothing, so the row
// below is never touched.
std::string ReadExtractName() {
  dos::LineEntry entry;
  size_t shown = 0;
  for (;;) {
    uint8_t ch = dos::GetKey();
    if (ch == 0) {
      dos::GetKey();
      continue;
    }
    if (ch == dos::key::kEnter) return entry.Text();
    if (entry.Key(ch) != 0) shown = EchoName(entry.Text(), shown);
  }
}

// Writes the article under `file` and hands it over; what the status row
// then says.
const char* ExtractTo(const std::string& file) {
  if (IsMagazineFile(file)) return kExtractRefused;
  dos::TextWriter out;
  if (int err = out.Create(file)) dos::RunError(err, "ExtractArticle");
  for (int32_t n = 1; n <= LineCount(); ++n) out.WriteLine(WithoutCodes(ArticleLine(g_article, n)));
  if (int err = out.Close()) dos::RunError(err, "ExtractArticle");
  switch (dos::DeliverUserFile(file)) {
    case dos::Delivery::kDone: return kExtractDone;
    case dos::Delivery::kNotStarted: return kDownloadNotStarted;
    case dos::Delivery::kBroken: return kDownloadBroken;
  }
  return kDownloadBroken;
}

void ExtractArticle() {
  dos::MoveCursor(1, kStatusRow);
  dos::SetBackground(1);
  dos::SetForeground(15);
  dos::WriteText(kExtractPrompt);
  dos::MoveCursor(kNameColumn, kStatusRow);
  dos::SetForeground(7);
  dos::SetCursorShape(dos::kCursorNormal);
  std::string name = ReadExtractName();
  dos::SetBackground(0);
  dos::SetCursorShape(dos::kCursorHidden);
  if (!IsBlankName(name)) {
    dos::SetBackground(1);
    dos::MoveCursor(1, kStatusRow);
    dos::SetForeground(7);
    dos::WriteText(ExtractTo(dos::UserFileName(name)));
    dos::SetBackground(0);
    if (dos::GetKey() == 0) dos::GetKey();
  }
  ShowStatus();
}

void OpenArticle() {
  const ArticleInfo& info = Article(g_article);
  FadeOutSequence();
  dos::ClearScreen();
  DrawCrunchedScreen(ArticleHeaderScreen.bytes, ArticleHeaderScreen.length);
  dos::SetBackground(1);
  dos::SetForeground(15);
  dos::MoveCursor(17, 2);
  dos::WriteText(info.author);
  for (int i = 0; i < 3; ++i) {
    dos::MoveCursor(45, 2 + i);
    dos::WriteText(info.title[i]);
  }
  dos::MoveCursor(15, 3);
  dos::WriteInt(info.LineCount);
  dos::SetBackground(0);
  dos::SetForeground(15);
  dos::MoveCursor(1, kFirstRow);
  for (int s = 1; s <= kWindowRows; ++s) {
    DrawArticleLine(ArticleLine(g_article, s));
    dos::MoveCursor(1, s + kFirstRow);
  }
  BottomLine = kWindowRows;
  ShowStatus();
  FadeIn();
}

void CloseArticle() {
  const ArticleInfo& info = Article(g_article);
  FadeOutSequence();
  dos::ClearScreen();
  DrawCrunchedScreen(MainMenuScreen.bytes, MainMenuScreen.length);
  dos::MoveCursor(3, info.menu_row);
  dos::SetBackground(4);
  dos::SetForeground(15);
  dos::WriteText(info.menu_label);
  dos::SetBackground(0);
  dos::MoveCursor(3, info.menu_row);
  FadeIn();
}

// The new BottomLine for a scroll key, or the old one at a limit.
int32_t Scrolled(uint8_t scan) {
  const int32_t last = LineCount();
  switch (scan) {
    case dos::key::kUp: return BottomLine > kWindowRows ? BottomLine - 1 : BottomLine;
    case dos::key::kDown: return BottomLine < last ? BottomLine + 1 : BottomLine;
    case dos::key::kPgUp:
      if (BottomLine <= kWindowRows) return BottomLine;
      return BottomLine < 2 * kWindowRows ? kWindowRows : BottomLine - kWindowRows;
    case dos::key::kPgDn:
      if (BottomLine >= last) return BottomLine;
      return BottomLine > last - kWindowRows ? last : BottomLine + kWindowRows;
    default: return BottomLine;
  }
}

}  // namespace

void DrawArticleLine(std::string_view text) {
  size_t run = 0;  // start of the plain text not yet written
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsColourCode(text, i)) continue;
    dos::WriteText(text.substr(run, i - run));
    int code = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
    if (code <= 15) dos::SetForeground(code);
    i += 2;
    run = i + 1;
  }
  dos::WriteText(text.substr(run));
}

void ArticleViewer(int article) {
  g_article = article;
  OpenArticle();
  for (;;) {
    uint8_t ch = dos::GetKey();
    uint8_t scan = ch == 0 ? dos::GetKey() : ' ';
    if (std::toupper(ch) == 'X') {
      ExtractArticle();
      continue;
    }
    if (ch == dos::key::kEsc) break;
    if (ch != 0) continue;
    int32_t next = Scrolled(scan);
    if (next == BottomLine) continue;
    BottomLine = next;
    RedrawWindow();
    RepairStatusRow();
    ShowPercent();
    dos::SetForeground(15);
    dos::SetBackground(0);
  }
  CloseArticle();
}

}  // namespace glix
