// The stats.cfg reader on any bytes: it ends normally or with run-time error
// 106, and every rate it reads that the file's 17 characters can hold goes
// through the writer's form and back to the same number. The first eight
// bytes, taken as a double, make the same round trip.
#include <cmath>
#include <cstring>
#include <string_view>

#include "rgtools/topstats/config.h"
#include "rgtools/topstats/real_text.h"
#include "rgtools/topstats/stats_config.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzzing::Check;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// " d.ddddddddddE+dd" or with "-" first.
bool HasTheFileForm(const std::string& t) {
  if (t.size() != 17 || (t[0] != ' ' && t[0] != '-') || !IsDigit(t[1]) || t[2] != '.') return false;
  for (int i = 3; i < 13; ++i)
    if (!IsDigit(t[static_cast<size_t>(i)])) return false;
  return t[13] == 'E' && (t[14] == '+' || t[14] == '-') && IsDigit(t[15]) && IsDigit(t[16]);
}

void RoundTrip(double value) {
  if (!std::isfinite(value)) return;
  std::string text = topstats::FormatReal(value);
  if (!topstats::FitsRealField(value)) {
    Check(text.size() == 18, "a value that does not fit has a third exponent digit");
    return;
  }
  Check(HasTheFileForm(text), "the 17-character form");
  std::string_view token;
  Check(topstats::FirstToken(text, token), "the form has a number");
  double back = 0;
  Check(topstats::ParseReal(token, back), "the form reads back");
  Check(std::fabs(back - value) <= std::fabs(value) * 1e-10, "eleven digits kept");
  Check(topstats::FormatReal(back) == text, "written again the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzzing::PutFile("stats.cfg", data, size);
  bool read = false;
  int code = fuzzing::RunProgram([&] { read = topstats::ReadConfigFile(path); });
  Check(code == 0 || code == 106, "ends normally or with error 106");
  if (code == 0) {
    Check(read, "the file opens");
    RoundTrip(topstats::Config.uploadPoints);
    RoundTrip(topstats::Config.downloadPoints);
    RoundTrip(topstats::Config.postPoints);
    Check(topstats::Config.usersDirectory.size() <= 255, "line 1 cut at 255");
    Check(topstats::Config.bulletinBase.size() <= 255, "line 2 cut at 255");
  }
  if (size >= sizeof(double)) {
    double value;
    std::memcpy(&value, data, sizeof value);
    RoundTrip(value);
  }
  return 0;
}
