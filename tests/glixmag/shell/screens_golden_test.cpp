// The magazine's screens whole, glyph and attribute of every cell, against
// the golden dumps in tests/glixmag/shell/expected/ (UPDATE_GOLDEN=1 rewrites them;
// look at the difference before committing it).
#include <gtest/gtest.h>

#include <string>

#include "tests/glixmag/shell/magazine_run.h"
#include "tests/support/golden.h"

namespace glix {
namespace {

using namespace glix::testing;

std::string ExpectedPath(const std::string& name) {
  return std::string(GLIX_EXPECTED_DIR) + "/" + name + ".txt";
}

TEST(ScreenGoldens, MenuArticleSongsAndClosing) {
  MagazineRun run(
      "@7500 snap:menu Down Down Enter @10500 snap:article PgDn @12000 snap:article-page2 Esc "
      "@14500 Down Down Down Down Down Enter @17500 snap:songs Esc @20500 Esc @23000 snap:closing");
  ASSERT_EQ(run.Run(), 0);
  for (const char* name : {"menu", "article", "article-page2", "songs", "closing"}) {
    std::string actual = testkit::ScreenGolden(run.Snap(name));
    EXPECT_EQ(actual, testkit::Golden(ExpectedPath(name), actual)) << name;
  }
}

}  // namespace
}  // namespace glix
