#include "rgtools/topstats/real_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace topstats {

constexpr int kSignificant = 11;

std::string FormatReal(double value) {
  std::string out(1, value < 0 ? '-' : ' ');
  double magnitude = std::fabs(value);
  // The value's first fifteen significant digits (all that a double holds
  // reliably), so that a number typed in decimal rounds as it was typed.
  char digits[16] = "000000000000000";
  int exponent = 0;
  if (magnitude != 0 && std::isfinite(magnitude)) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.14e", magnitude);  // d.dddddddddddddde+XX
    digits[0] = buf[0];
    for (int i = 1; i < 15; ++i) digits[i] = buf[i + 1];
    exponent = std::atoi(buf + 17);
  }
  if (digits[kSignificant] >= '5') {
    int i = kSignificant - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';
      ++exponent;
    }
  }
  out += digits[0];
  out += '.';
  out.append(digits + 1, kSignificant - 1);
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  int e = std::abs(exponent);
  if (e >= 100) out += static_cast<char>('0' + e / 100);
  out += static_cast<char>('0' + e / 10 % 10);
  out += static_cast<char>('0' + e % 10);
  return out;
}

bool FitsRealField(double value) {
  return std::isfinite(value) && FormatReal(value).size() == kRealWidth;
}

static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool FirstToken(std::string_view line, std::string_view& token) {
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  if (start == line.size()) return false;
  size_t end = start;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  token = line.substr(start, end - start);
  return true;
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

static size_t SkipDigits(std::string_view s, size_t i) {
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i;
}

bool ParseReal(std::string_view token, double& value) {
  size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  size_t end = SkipDigits(token, i);
  if (end == i) return false;
  i = end;
  if (i < token.size() && token[i] == '.') {
    end = SkipDigits(token, i + 1);
    if (end == i + 1) return false;
    i = end;
  }
  if (i < token.size() && (token[i] == 'E' || token[i] == 'e')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    end = SkipDigits(token, i);
    if (end == i) return false;
    i = end;
  }
  if (i != token.size()) return false;
  std::string text(token);
  errno = 0;
  double v = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(v)) return false;  // beyond the range of a real
  value = v;
  return true;
}

bool IsZero(std::string_view token) {
  for (char c : token) {
    if (c == 'E' || c == 'e') break;
    if (IsDigit(c) && c != '0') return false;
  }
  return true;
}

}  // namespace topstats
