// The lines of the two bulletins: the plain .asc one drawn with line-drawing
// characters, the .ans one with pipe colour codes for the BBS to colour.
#pragma once

#include <string>

#include "rgtools/topstats/ranking.h"

namespace topstats {

// Spaces written before a number of a column, by the value's range; -1 when
// the column is left out for that value.
int PostsLead(double value);
int CountLead(double value);  // uploads and downloads
int TotalLead(double value);

// Fixed point with one decimal, to the nearest tenth, a half away from zero.
std::string FormatTotal(double total);

// The handle field: 35 columns, or the first 34 characters and a space.
std::string HandleField(const std::string& handle);

// rank counts from 1.
std::string AsciiRow(int rank, const RankedUser& user);
std::string AnsiRow(int rank, const RankedUser& user);

constexpr int kHeadLines = 4;
// Fixed lines: head lines 1..4, and the foot line.
std::string AsciiHeadLine(int line);
std::string AsciiFootLine();
std::string AnsiHeadLine(int line);
std::string AnsiFootLine();

}  // namespace topstats
