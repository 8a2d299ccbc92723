// What a sysop sets for the door, from the environment (platform/launch.cpp).
#pragma once

#include <string>

namespace dos::door {

struct DoorSettings {
  std::string drop_file;               // DOSHOST_DROPFILE
  int connect_port = 0;                // DOSHOST_DOOR_PORT: a local port to connect to
  int idle_seconds = 600;              // DOSHOST_DOOR_IDLE: minutes, or seconds as "90s"
  bool ice_colour = false;             // DOSHOST_DOOR_ICE=1
  bool del_is_delete = false;          // DOSHOST_DOOR_DEL=delete
  bool virtual_clock = false;          // DOSHOST_DOOR_CLOCK=virtual (tests)
  std::string nodes_folder = "nodes";  // DOSHOST_DOOR_NODES: the nodes' folders
};

}  // namespace dos::door
