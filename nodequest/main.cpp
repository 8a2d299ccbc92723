#include "nodequest/nodequest_main.h"
#include "platform/launch.h"

// PACK_SHARE_NAME: the folder under PREFIX/share that holds the installed texts.
int main(int argc, char** argv) {
  return dos::RunProgram(argc, argv, nodequest::NodeQuestMain, PACK_SHARE_NAME);
}
