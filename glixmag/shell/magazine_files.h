// The files the magazine reads: its two splash pictures (in the current
// folder or the data folder) and the plasma cache it keeps in the current
// folder while it runs.
#pragma once

#include <string_view>

namespace glix {

constexpr const char* kSplashFiles[2] = {"gmag06-1.dat", "gmag06-2.dat"};

// True when a file written under `dos_name` would replace or shadow one of
// them: the same name in the current folder in any case (which is looked at
// before the data folder), or one of them in the data folder.
bool IsMagazineFile(std::string_view dos_name);

}  // namespace glix
