// The template filler on any template line and user record: it never writes
// past the buffer that the lister gives it (exactly kMaxFilledLine bytes,
// so that AddressSanitizer sees the first byte beyond), both of its forms
// give the same line, and a template without "%" is copied as it is.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "rgtools/common/user_records.h"
#include "rgtools/rglist/template_fill.h"
#include "tests/fuzz/fuzz_support.h"

using fuzzing::Check;

// The first byte is the template's length (a line is at most 255); the
// template follows, then the bytes of a 512-byte record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t length = std::min<size_t>(data[0], size - 1);
  std::string_view middle(reinterpret_cast<const char*>(data + 1), length);
  uint8_t record[512] = {};
  std::memcpy(record, data + 1 + length, std::min<size_t>(size - 1 - length, sizeof record));
  rgtools::ListerUserRecord user;
  rgtools::DecodeListerRecord(record, user);

  rglist::MiddleTemplate compiled;
  rglist::CompileTemplate(middle, compiled);
  std::unique_ptr<char[]> out(new char[rglist::kMaxFilledLine]);
  char* end = rglist::FillTemplate(compiled, user, out.get());
  auto filled = static_cast<size_t>(end - out.get());
  Check(filled <= rglist::kMaxFilledLine, "within the buffer");

  std::string line;
  rglist::FillTemplate(middle, user, line);
  Check(line == std::string_view(out.get(), filled), "both forms give the same line");
  if (middle.find('%') == std::string_view::npos) Check(line == middle, "no code, no change");
  return 0;
}
