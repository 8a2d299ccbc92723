// What the fuzz targets share: a folder of their own for the files they
// write, a whole program run on the headless machine, and the way a broken
// property is reported (an abort, which libFuzzer keeps as a crash).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace fuzzing {

// A folder for this process, made at the first call and removed at its end.
const std::string& Folder();

// The bytes as the whole file `name` in Folder(); gives its path.
std::string PutFile(const std::string& name, const uint8_t* data, size_t size);

// The body as a program on the headless host (no keys unless `script`);
// gives its exit code.
int RunProgram(const std::function<void()>& body, const std::string& script = {});

[[noreturn]] inline void Broken(const char* property) {
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

inline void Check(bool holds, const char* property) {
  if (!holds) Broken(property);
}

}  // namespace fuzzing
