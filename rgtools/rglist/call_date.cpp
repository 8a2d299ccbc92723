#include "rgtools/rglist/call_date.h"

namespace rglist {

constexpr int kSecondsPerDay = 86400;
constexpr int kDaysPerCycle = 4 * 365 + 1;  // four years, the first a leap year
constexpr int kCycleStartYear = 1968;
constexpr int kDaysFrom1968To1970 = 366 + 365;

static const int kDayOfYear[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

static void PutTwoDigits(char* out, int value) {
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
}

void FormatCallDate(int32_t seconds, char* out) {
  int days = seconds / kSecondsPerDay + kDaysFrom1968To1970;  // days since 1968-01-01
  int cycle = days >= 0 ? days / kDaysPerCycle : -((-days + kDaysPerCycle - 1) / kDaysPerCycle);
  int day = days - cycle * kDaysPerCycle;  // 0 .. 1460
  int year = kCycleStartYear + 4 * cycle;
  bool leap = true;
  if (day >= 366) {
    day -= 366;
    year += 1 + day / 365;
    day %= 365;
    leap = false;
  }
  const int* table = kDayOfYear[leap ? 1 : 0];
  int month = 1;
  while (day >= table[month]) ++month;
  PutTwoDigits(out, month);
  out[2] = '/';
  PutTwoDigits(out + 3, day - table[month - 1] + 1);
  out[5] = '/';
  PutTwoDigits(out + 6, year % 100);
}

std::string formatCallDate(int32_t seconds) {
  char text[kCallDateLength];
  FormatCallDate(seconds, text);
  return std::string(text, kCallDateLength);
}

}  // namespace rglist
