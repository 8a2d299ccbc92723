// The drop files a BBS writes for a door: who the caller is, how the door
// talks to them, and how long they may stay.
//
//  - DOOR32.SYS: 11 lines. 1 communication type (0 local, 1 serial, 2 telnet),
//    2 the serial or socket handle, 3 baud, 4 the BBS software, 5 the user's
//    record number, 6 real name, 7 handle, 8 security level, 9 minutes left,
//    10 emulation (0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 max graphics), 11 node.
//  - DOOR.SYS: 52 lines; 1 the port (COM0: is local), 2 baud, 4 node, 10 the
//    caller's full name, 15 security level, 18 seconds and 19 minutes left,
//    20 graphics (GR or NG).
//  - DORINFO1.DEF (DORINFOn.DEF for node n): 13 lines; 1 BBS name, 2 and 3 the
//    sysop's names, 4 the port (COM0 local), 5 line settings, 6 reserved, 7
//    and 8 the caller's first and last name, 9 location, 10 graphics (0 ASCII,
//    ANSI otherwise), 11 access level, 12 minutes left, 13 -1.
//
// Lines end with CR LF or LF. The file is found by its name in any case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos::door {

struct DropFile {
  enum class Format { kDoor32, kDoorSys, kDorinfo } format = Format::kDoor32;
  // How the caller is reached: the door's own standard input and output (a
  // local session, or a BBS that runs doors on stdio), or a telnet socket
  // the BBS handed over.
  enum class Link { kStdio, kSocket } link = Link::kStdio;
  int socket = -1;     // the inherited socket, for kSocket
  bool local = false;  // the sysop at the BBS's own screen
  std::string caller;  // the caller's name as the BBS gives it
  int node = 0;
  int minutes_left = 0;
  int seconds_left = 0;  // DOOR.SYS: the same to the second, where given (else 0)
  bool ansi = true;      // the caller's terminal takes ANSI
};

// The caller's time, to the second where the drop file has it.
int64_t TimeLeftUs(const DropFile& drop);

// Reads the drop file at `path` (any case of its name). False, with `error`
// saying what is wrong in a line a sysop can act on, when it is missing or
// malformed; a serial line is refused the same way.
bool ReadDropFile(std::string_view path, DropFile& out, std::string& error);

// Parses a drop file's text; `name` (its file name) tells the format.
bool ParseDropFile(std::string_view name, std::string_view text, DropFile& out, std::string& error);

}  // namespace dos::door
