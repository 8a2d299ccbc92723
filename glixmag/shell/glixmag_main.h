// The magazine program: start-up, the main menu and shutdown.
#pragma once

#include <string>
#include <vector>

namespace glix {

void GlixmagMain(const std::vector<std::string>& args);

}  // namespace glix
