// The settings of topstats, as read from its configuration file.
#pragma once

#include <string>

namespace topstats {

struct StatsConfig {
  std::string usersDirectory;  // directory that holds USERS.DAT
  std::string bulletinBase;    // bulletins' path and name, without extension
  double uploadPoints = 0;     // points per kilobyte uploaded
  double downloadPoints = 0;   // points deducted per kilobyte downloaded
  double postPoints = 0;       // points per public post
};

// The settings of this run.
extern StatsConfig Config;

}  // namespace topstats
