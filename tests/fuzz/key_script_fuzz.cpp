// The headless host's key script parser on any text: a script is taken or
// refused as invalid_argument, nothing else. A script that is taken runs a
// program that takes every key: the clock never goes back, never passes the
// latest time a script may name, and the run ends only when the script is
// used up (254) or by a Ctrl-Break in it (255).
#include <stdexcept>
#include <string>

#include "platform/core/console.h"
#include "platform/core/runtime.h"
#include "platform/headless/headless_host.h"
#include "tests/fuzz/fuzz_support.h"

using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  dos::HeadlessHost host;
  host.render_audio = false;
  try {
    host.AddScript(script);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  int64_t last_ms = 0;
  int code = dos::RunWithHost(host, {}, [&](const std::vector<std::string>&) {
    for (;;) {
      dos::GetKey();
      int64_t now = dos::NowMs();
      Check(now >= last_ms, "the clock never goes back");
      Check(now <= dos::kLongestScriptMs, "no time beyond the longest script");
      last_ms = now;
    }
  });
  Check(code == dos::kScriptExhausted || code == 255, "ends when the script is used up");
  return 0;
}
