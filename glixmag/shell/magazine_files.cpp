#include "glixmag/shell/magazine_files.h"

#include "glixmag/graphics/plasma.h"
#include "platform/core/dosfile.h"

namespace glix {

bool IsMagazineFile(std::string_view dos_name) {
  for (const char* own : {kSplashFiles[0], kSplashFiles[1], kPlasmaCacheName}) {
    if (dos::NamesCurrentFolderEntry(dos_name, own)) return true;
    if (!dos::DataFolder().empty() && dos::SameFile(dos_name, dos::DataFolder() + "/" + own))
      return true;
  }
  return false;
}

}  // namespace glix
