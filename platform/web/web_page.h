// The reader's page: one HTML document with its script, the sound worklet
// and the VGA's 8 x 16 font in it, so that nothing is loaded from elsewhere.
// It draws what the session sends (web_protocol.h) on a canvas at the
// picture's own size, scaled to the window in the monitor's shape, plays
// the music through an AudioWorklet once the reader has pressed a key or
// clicked, sends the keys by KeyboardEvent.code, and has a row of the
// magazine's keys for touch screens.
#pragma once

#include <string>

namespace dos::web {

// The page's Content-Security-Policy: its own script and styles, the
// worklet from a blob, its own WebSocket, and nothing else.
constexpr char kContentSecurityPolicy[] =
    "default-src 'none'; script-src 'unsafe-inline' blob:; style-src 'unsafe-inline'; "
    "connect-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'";

const std::string& Page();
// The page a reader gets while every place is taken, and the same as text.
std::string FullPage(int readers);
std::string FullText(int readers);

}  // namespace dos::web
