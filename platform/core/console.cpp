#include "platform/core/console.h"

#include <cstdio>
#include <cstring>

#include "platform/core/host.h"
#include "platform/core/line_entry.h"
#include "platform/core/machine.h"
#include "platform/core/runtime.h"
#include "platform/core/sound.h"
#include "platform/core/vga.h"

namespace dos {

namespace {

void ScrollUp(Machine& m) {
  std::memmove(m.cells.data(), m.cells.data() + kColumns * 2, (kCells - kColumns) * 2);
  uint8_t* last = m.cells.data() + (kCells - kColumns) * 2;
  for (int x = 0; x < kColumns; ++x) {
    last[2 * x] = ' ';
    last[2 * x + 1] = m.attr;
  }
}

void LineFeed(Machine& m) {
  if (++m.cursor_y >= kRows) {
    m.cursor_y = kRows - 1;
    ScrollUp(m);
  }
}

void PutChar(Machine& m, uint8_t ch) {
  switch (ch) {
    case 13: m.cursor_x = 0; return;
    case 10: LineFeed(m); return;
    case 8:
      if (m.cursor_x > 0) --m.cursor_x;
      return;
    case 7: Bell(); return;
    default: break;
  }
  int i = m.cursor_y * kColumns + m.cursor_x;
  m.cells[2 * i] = ch;
  m.cells[2 * i + 1] = m.attr;
  if (++m.cursor_x >= kColumns) {
    m.cursor_x = 0;
    LineFeed(m);
  }
}

void Emit(std::string_view text) {
  Machine& m = M();
  for (char c : text) PutChar(m, static_cast<uint8_t>(c));
  if (H().LineMode()) H().WriteThrough(text);
}

}  // namespace

// The host's turn: it lets time pass, reads its input into the machine and
// shows it; then the keyboard catches up with the time.
void HostTurn(Machine& m, int64_t until_us, bool wake_on_input) {
  H().Wait(m, until_us, wake_on_input);
  ServiceKeyboard(m);
  if (detail::end_code != 0) detail::ReachSafePoint();  // every wait is a safe point
}

void ConsoleInit() {
  Machine& m = M();
  int i = m.cursor_y * kColumns + m.cursor_x;
  m.attr = m.cells[2 * i + 1] & 0x7F;
  m.startup_attr = m.attr;
}

void ClearScreen() {
  Machine& m = M();
  for (int i = 0; i < kCells; ++i) {
    m.cells[2 * i] = ' ';
    m.cells[2 * i + 1] = m.attr;
  }
  m.cursor_x = m.cursor_y = 0;
}

void MoveCursor(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  Machine& m = M();
  m.cursor_x = column - 1;
  m.cursor_y = row - 1;
}

int WhereX() { return M().cursor_x + 1; }
int WhereY() { return M().cursor_y + 1; }

void SetForeground(int c) {
  Machine& m = M();
  m.attr = static_cast<uint8_t>((m.attr & 0x70) | (c & 15) | (c > 15 ? 0x80 : 0));
}

void SetBackground(int c) {
  Machine& m = M();
  m.attr = static_cast<uint8_t>((m.attr & 0x8F) | ((c & 7) << 4));
}

uint8_t TextAttr() { return M().attr; }
void SetTextAttr(uint8_t attr) { M().attr = attr; }

void SetCursorShape(uint16_t shape) { M().cursor_shape = shape; }

uint16_t CursorShape() { return M().cursor_shape; }

bool HasScreen() { return !H().LineMode(); }

void WriteText(std::string_view cp437) { Emit(cp437); }

void WriteChar(uint8_t ch) {
  char c = static_cast<char>(ch);
  Emit(std::string_view(&c, 1));
}

void WriteInt(int64_t value, int width) {
  char digits[32];
  int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  std::string text;
  if (width > n) text.assign(static_cast<size_t>(width - n), ' ');
  text.append(digits, static_cast<size_t>(n));
  Emit(text);
}

void WriteLine(std::string_view cp437) {
  std::string text(cp437);
  text += "\r\n";
  Emit(text);
}

std::string ReadLine() {
  Host& host = H();
  LineEntry entry;
  if (host.LineMode()) {
    std::string given;
    if (!host.ReadLineThrough(given)) {
      std::fputs("\nStandard input ended where a line of input was expected.\n", stderr);
      EndProgram(kErrReadPastEnd);
    }
    // The line's bytes count as keys typed at the prompt.
    for (char c : given) entry.Key(static_cast<uint8_t>(c));
    // Keep the emulated screen as a terminal user would have seen it.
    Machine& m = M();
    for (char c : entry.Text()) PutChar(m, static_cast<uint8_t>(c));
    PutChar(m, 13);
    PutChar(m, 10);
    return entry.Text();
  }
  for (;;) {
    uint8_t ch = GetKey();
    if (ch == 0) {
      GetKey();  // an extended key stores nothing
      continue;
    }
    if (ch == 13) break;
    int effect = entry.Key(ch);
    if (effect > 0) WriteChar(ch);
    for (; effect < 0; ++effect) WriteText("\b \b");
  }
  WriteText("\r\n");
  return entry.Text();
}

uint8_t GetKey() {
  Machine& m = M();
  Keyboard& k = m.keyboard;
  if (k.scan_pending) {
    k.scan_pending = false;
    return k.pending_scan;
  }
  while (k.queue.empty()) HostTurn(m, kForever, true);
  KeyPress key = k.queue.front();
  k.queue.pop_front();
  ServiceKeyboard(m);
  if (key.ch == 0) {
    k.scan_pending = true;
    k.pending_scan = key.scan;
  }
  return key.ch;
}

bool KeyWaiting() {
  Machine& m = M();
  HostTurn(m, m.now_us, true);
  return m.keyboard.scan_pending || !m.keyboard.queue.empty();
}

void FlushKeys() {
  Machine& m = M();
  HostTurn(m, m.now_us, false);
  EmptyTypeAhead(m);
}

void Delay(int64_t ms) {
  if (ms <= 0) return;
  Machine& m = M();
  int64_t until = m.now_us + ms * 1000;
  while (m.now_us < until) HostTurn(m, until, false);
}

int64_t NowMs() {
  Machine& m = M();
  HostTurn(m, m.now_us, false);  // a look at the clock, not a poll for keys
  return m.now_us / 1000;
}

int64_t TimeOfDayUs() { return H().TimeOfDayUs(M()); }

void RestoreTextMode() {
  SetVideoMode(kModeText);
  Machine& m = M();
  m.attr = m.startup_attr;
  ClearScreen();
}

uint8_t* TextBuffer() { return M().cells.data(); }

uint8_t ReadKeyboardPort() {
  Machine& m = M();
  HostTurn(m, m.now_us, true);
  return ReadPort60(m);
}

}  // namespace dos
