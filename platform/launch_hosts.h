// What the two launchers share: reading the environment, the headless host
// with its dumps, and the data folder. Each launcher names the interactive
// hosts it has.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/host.h"
#include "platform/core/runtime.h"
#include "platform/door/door_settings.h"
#include "platform/web/web_settings.h"

namespace dos {

struct InteractiveHosts {
  std::unique_ptr<Host> (*terminal)();
  std::unique_ptr<Host> (*window)();  // nullptr: no window; "sdl" gets the terminal
  // nullptr: the program is no BBS door. Null, with the reason, when the door
  // cannot be had.
  std::unique_ptr<Host> (*door)(const door::DoorSettings& settings, std::string& error) = nullptr;
  // nullptr: the program does not serve itself to browsers. The server runs
  // `program` with `args` for each reader, as a session.
  int (*web_server)(const web::WebSettings& settings, const std::string& program,
                    const std::vector<std::string>& args) = nullptr;
  std::unique_ptr<Host> (*web_session)(const web::WebSettings& settings,
                                       std::string& error) = nullptr;
};

int Launch(int argc, char** argv, const ProgramMain& program, std::string_view share_name,
           const InteractiveHosts& hosts);

}  // namespace dos
