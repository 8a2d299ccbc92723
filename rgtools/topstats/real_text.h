// Floating-point numbers as text, the way the configuration file holds them.
#pragma once

#include <string>
#include <string_view>

namespace topstats {

constexpr int kRealWidth = 17;

// Scientific form, 17 characters: a space or "-", one digit, a point, ten
// digits, "E", the exponent's sign and two digits (" 2.5000000000E+00").
// Eleven significant digits; a half in the twelfth goes up.
std::string FormatReal(double value);

// True when FormatReal writes the value in its 17 characters, so that it
// reads back: a magnitude that rounds to 1E+100 or more, or is below 1E-99
// (and not 0), would need a third exponent digit.
bool FitsRealField(double value);

// The first run of non-blank characters of a line; false when the line is
// blank.
bool FirstToken(std::string_view line, std::string_view& token);

// A well-formed number: optional sign, digits, optional point and fraction
// digits, optional exponent (E or e, optional sign, digits). False otherwise.
bool ParseReal(std::string_view token, double& value);

// True when the digits of a well-formed number before its exponent are all
// 0: the number is 0 as written, not one too small to hold.
bool IsZero(std::string_view token);

}  // namespace topstats
