// rglist: the template-driven user lister for a Renegade BBS.
#pragma once

#include <string>
#include <vector>

namespace rglist {

// Arguments: users directory, output, header, middle and footer files.
void RgListMain(const std::vector<std::string>& args);

}  // namespace rglist
