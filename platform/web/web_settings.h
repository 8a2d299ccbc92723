// What a sysop sets for the web host, from the environment (platform/launch.cpp).
#pragma once

#include <string>

namespace dos::web {

struct WebSettings {
  std::string address = "127.0.0.1:8096";        // DOSHOST_WEB_ADDRESS: where the server listens
  int readers = 32;                              // DOSHOST_WEB_READERS: sessions at once
  int idle_seconds = 600;                        // DOSHOST_WEB_IDLE: minutes, or seconds as "90s"
  std::string sessions_folder = "web-sessions";  // DOSHOST_WEB_SESSIONS
  std::string origins;  // DOSHOST_WEB_ORIGIN: origins allowed besides the page's own, by commas
  // In a session process (set by the server):
  int session_fd = -1;       // DOSHOST_WEB_FD: the socket to the server
  std::string data_folder;   // DOSHOST_WEB_DATA: where the server was started
  std::string snaps_folder;  // DOSHOST_WEB_SNAPS: tests' pictures of the screen
  long long seed_us =
      -1;  // DOSHOST_SEED: a time of day that stands still (tests), -1 for the clock
};

}  // namespace dos::web
