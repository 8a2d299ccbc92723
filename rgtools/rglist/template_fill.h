// Filling the middle template's field codes from one user record.
#pragma once

#include <string>
#include <string_view>

#include "rgtools/common/user_records.h"

namespace rglist {

constexpr char kFillChar = static_cast<char>(250);  // "·" in code page 437
constexpr int kHandleWidth = 37;
constexpr int kNoteWidth = 36;
constexpr int kLocationWidth = 31;

// The text's length less three for each pipe colour code |00..|19 in it.
int VisibleLength(std::string_view text);

// Appends the filled template to line (which is not cleared first).
void FillTemplate(std::string_view middle, const rgtools::ListerUserRecord& user,
                  std::string& line);

}  // namespace rglist
