#include "tests/support/golden.h"

#include <cstdlib>
#include <string>

#include "platform/headless/headless_host.h"
#include "tests/support/scratch_dir.h"

namespace testkit {

std::string Golden(const std::string& path, std::string_view actual) {
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update && std::string(update) == "1") WriteFile(path, actual);
  return ReadFile(path);
}

std::string ScreenGolden(const dos::Machine& m) {
  return dos::ScreenText(m) + "\n" + dos::ScreenAttrs(m);
}

}  // namespace testkit
