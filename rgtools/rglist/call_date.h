// The date of a user's last call, as the lister writes it.
#pragma once

#include <cstdint>
#include <string>

namespace rglist {

// Seconds since 1970-01-01 00:00 as "MM/DD/YY". Days are counted with the
// quotient truncated toward zero; times before 1970 run the calendar back.
std::string formatCallDate(int32_t seconds);

constexpr int kCallDateLength = 8;
// The same eight characters into out.
void FormatCallDate(int32_t seconds, char* out);

}  // namespace rglist
