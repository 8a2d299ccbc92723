#include "tests/fuzz/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/runtime.h"
#include "platform/headless/headless_host.h"

namespace fuzzing {

const std::string& Folder() {
  // Kept to the very end, for the removal at exit.
  static const std::string* const folder = [] {
    std::string pattern = "/tmp/pack-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) Broken("a folder for the files");
    return new std::string(pattern);
  }();
  static const bool removed_at_exit = std::atexit([] {
                                        std::error_code ignored;
                                        std::filesystem::remove_all(*folder, ignored);
                                      }) == 0;
  (void)removed_at_exit;
  return *folder;
}

std::string PutFile(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = Folder() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

int RunProgram(const std::function<void()>& body, const std::string& script) {
  dos::HeadlessHost host(script);
  host.render_audio = false;
  return dos::RunWithHost(host, {}, [&](const std::vector<std::string>&) { body(); });
}

}  // namespace fuzzing
