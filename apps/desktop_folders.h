// Where the desktop program keeps its things: durable data (saves), preferences, caches and logs,
// by the XDG base-directory conventions or all under one folder given on the command line; and
// the one-time move of what earlier builds wrote to other places.
#pragma once

#include <string>

namespace vmf_apps {

struct DesktopFolders {
  std::string data;    // saves and the game's durable data
  std::string config;  // preferences
  std::string cache;
  std::string state;  // logs

  // $XDG_DATA_HOME/<product>, $XDG_CONFIG_HOME/<product>, ... with their usual defaults.
  static DesktopFolders Xdg(const std::string& product);
  // DIR/data, DIR/config, DIR/cache and DIR/state.
  static DesktopFolders Under(const std::string& dir);
};

// Earlier builds kept the saves and files in the cache folder and the preferences, in a binary
// form, in the data folder. Moves them to their places: copied, checked, then removed, resumable
// if interrupted (see engine/core/folder_move.h). What the new places already hold is never
// overwritten; such old data stays where it is and is noted in `note`. Raises rt::IOException
// naming what could not be moved.
void MoveEarlierData(const DesktopFolders& folders, std::string& note);

}  // namespace vmf_apps
