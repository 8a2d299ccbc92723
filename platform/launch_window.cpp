// The launcher of the program with a window and music (glixmag): the hosts of
// the console launcher, the terminal with SDL's sound out, and the SDL window.
#include "platform/audio/sdl_audio.h"
#include "platform/door/door_host.h"
#include "platform/launch.h"
#include "platform/launch_hosts.h"
#include "platform/sdl/sdl_host.h"
#include "platform/terminal/terminal_host.h"
#include "platform/web/web_server.h"
#include "platform/web/web_session_host.h"

namespace dos {

namespace {

// The device opens on a thread of its own, so that the program's clock does
// not lose the time that takes; the stream is pulled once it is open.
const SoundOut kSdlSound{SdlAudioOpenInBackground, SdlAudioClose};

std::unique_ptr<Host> SoundingTerminal() { return MakeTerminalHost(&kSdlSound); }

}  // namespace

int RunProgram(int argc, char** argv, const ProgramMain& program, std::string_view share_name) {
  return Launch(argc, argv, program, share_name,
                {SoundingTerminal, MakeSdlHost, door::MakeDoorHost, web::RunWebServer,
                 web::MakeWebSessionHost});
}

}  // namespace dos
