#include "glixmag/shell/glixmag_main.h"

#include "platform/core/console.h"

namespace glix {

void GlixmagMain(const std::vector<std::string>&) {
  dos::WriteLine("GLiXmag 06/96");
}

}  // namespace glix
