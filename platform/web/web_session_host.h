// The host of one reader's session: the magazine process the web server
// starts for a page, talking to the server over one socket
// (web_protocol.h). The machine runs on the wall clock; its picture goes to
// the page as changes (mode, palette, cells or pixel rows) at most once a
// retrace, its music as samples once the page plays sound (rendered on the
// session's clock, a little ahead of it), the files the reader takes away as
// downloads. The page's keys come in as the keyboard model's keys.
//
// The session ends when the server closes the socket (the reader left: exit
// code 129, as a hang-up), and, as the door does, after the idle limit
// without a key, with a notice to the page and the program's normal end.
#pragma once

#include <memory>
#include <string>

#include "platform/core/host.h"
#include "platform/web/web_settings.h"

namespace dos::web {

// The session's host, or null with `error` saying why.
std::unique_ptr<Host> MakeWebSessionHost(const WebSettings& settings, std::string& error);

// How far ahead of the session's clock the music is sent, and so the
// page's buffer: what a reader hears is this much late.
constexpr int64_t kAudioLeadUs = 120000;

}  // namespace dos::web
