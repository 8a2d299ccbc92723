// The BBS door host: the machine shown to a caller of a BBS, on the caller's
// terminal program, over the connection the BBS hands the door (caller_connection.h).
//
// What a caller's BBS terminal takes is ANSI-BBS: code page 437 bytes, 80 x
// 25, cursor positioning, erase and SGR 0/1/5/30-37/40-47. The screen goes
// out in the 16 colours with bold for the bright foregrounds; bright
// backgrounds only as iCE colour (the blink attribute) where the sysop says
// the callers' terminals have it, the nearest dark one otherwise. A terminal
// that says it is a CTerm one (SyncTERM, in its answer to the device
// attributes query) has its 16 palette slots set from the DAC, so that a
// fade is palette changes; elsewhere a fade is steps through the 16 colours.
// Only the changes go out after the first frame, paced by what the link
// takes and by the terminal's answers, so a slow link drops steps instead of
// falling behind. The bottom-right cell is written without scrolling.
//
// The door's duties: the caller's time from the drop file, and a time
// without keys (the idle limit), end the session with a notice and the
// program's normal end; a dropped connection ends the program at once with
// the exit code of a hang-up (129), writing nothing more. The door works in a
// folder of its own for its node, where the files the program writes go; a
// file the caller takes away (an extracted article) gets a plain name there
// and is sent to the caller by ZMODEM. No sound.
#pragma once

#include <memory>
#include <string>

#include "platform/core/host.h"
#include "platform/door/caller_connection.h"
#include "platform/door/door_settings.h"
#include "platform/door/drop_file.h"

namespace dos::door {

// The door host, or null with `error` saying why (a missing or damaged drop
// file, a connection that cannot be had).
std::unique_ptr<Host> MakeDoorHost(const DoorSettings& settings, std::string& error);

// The door for the caller of `drop` over a connection already open, in the current
// folder (tests).
std::unique_ptr<Host> MakeDoorHost(const DoorSettings& settings, const DropFile& drop,
                                   std::unique_ptr<CallerConnection> link);

// An idle limit as the notice says it: "1 minute", "10 minutes", "90 seconds".
std::string IdleText(int seconds);

// A name a caller typed, as a plain file name of the door's folder: letters,
// digits, '.', '-' and '_' kept, the rest left out, no leading dot, at most
// 64 characters; "ARTICLE.TXT" when nothing is left.
std::string PlainFileName(std::string_view typed);

// The caller's name as the door shows it: printable characters only, at
// most 40 of them.
std::string ShownName(std::string_view caller);

}  // namespace dos::door
