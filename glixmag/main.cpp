#include "glixmag/shell/glixmag_main.h"
#include "platform/core/runtime.h"

int main(int argc, char** argv) { return dos::RunProgram(argc, argv, glix::GlixmagMain); }
