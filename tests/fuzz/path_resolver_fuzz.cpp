// The resolver of DOS names to host paths on any name, in a folder of known
// entries: the path it gives is never empty and has no doubled separator;
// resolving it again gives it back; a name whose exact spelling exists
// gives that spelling, separators tidied; and within the folder (no ".."
// and no absolute name) the case of the name does not change whether the
// result exists.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/dosfile.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzzing::Check;

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Separators as "/", doubled ones as one.
std::string Tidied(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  std::string out;
  for (char c : name)
    if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
  return out;
}

std::string Cased(std::string s, int (*to)(int)) {
  for (char& c : s) c = static_cast<char>(to(static_cast<unsigned char>(c)));
  return s;
}

// Entries whose names differ in more than case.
void MakeTree() {
  static bool made = false;
  if (made) return;
  made = true;
  namespace fs = std::filesystem;
  const std::string& root = fuzzing::Folder();
  fs::create_directories(root + "/Data/Sub");
  fs::create_directories(root + "/misc");
  for (const char* file : {"/Data/USERS.DAT", "/misc/Bull5.Asc", "/Intro.txt", "/Data/Sub/x"})
    std::ofstream(root + file) << "x";
  fs::create_symlink("Data", root + "/Link");
  if (::chdir(root.c_str()) != 0) fuzzing::Broken("the folder");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MakeTree();
  std::string name(reinterpret_cast<const char*>(data), size);
  name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
  if (name.size() > 512) return 0;
  const std::string path = dos::HostPath(name);
  Check(!path.empty(), "a path");
  Check(path.find("//") == std::string::npos, "no doubled separator");
  Check(dos::HostPath(path) == path, "resolving again gives it back");
  const std::string tidied = Tidied(name);
  if (!tidied.empty() && Exists(tidied)) Check(path == tidied, "an exact spelling is kept");
  const bool inside =
      !name.empty() && name[0] != '/' && name[0] != '\\' && name.find("..") == std::string::npos;
  if (inside) {
    bool exists = Exists(path);
    Check(Exists(dos::HostPath(Cased(name, ::toupper))) == exists, "upper case reaches it");
    Check(Exists(dos::HostPath(Cased(name, ::tolower))) == exists, "lower case reaches it");
  }
  return 0;
}
