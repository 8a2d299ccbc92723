// The web server (DOSHOST=web): one process that serves the reader's page
// and, for each page's WebSocket, starts a session of the program in a
// process and a folder of its own (web_session_host.h).
//
//   GET /          the page (web_page.h): everything it needs is in it
//   GET /ws        the WebSocket of a session: the Origin must be the page's
//                  own (or one the sysop allows), and a place must be free
//
// Every session works in a new folder under the sessions folder, which it
// alone writes, and which goes when the session ends. A page's messages are
// bounded in size and in what waits for the session to take; a reader who
// leaves closes the session's socket and the session ends at once (and is
// killed when it has not ended within a second). A session that crashes is
// one page told so; the server goes on.
#pragma once

#include <string>
#include <vector>

#include "platform/web/web_settings.h"

namespace dos::web {

// Runs the server until SIGINT or SIGTERM; the sessions run `program` (this
// executable) with `args`. Returns the exit code.
int RunWebServer(const WebSettings& settings, const std::string& program,
                 const std::vector<std::string>& args);

}  // namespace dos::web
