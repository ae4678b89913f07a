#pragma once
// The player's base folders, as the desktop names them: a variable such as XDG_CONFIG_HOME or
// XDG_DATA_HOME when it holds an absolute path (a relative one is invalid and ignored), else the
// home folder ($HOME, else the account's home) with the usual tail (".config", ".local/share").
//
//   std::filesystem::path config = engine::UserBaseFolder("XDG_CONFIG_HOME", ".config");
//
// Empty when neither is known.
#include <filesystem>

namespace engine {

std::filesystem::path UserBaseFolder(const char* variable, const std::filesystem::path& homeTail);

// The desktop's videos folder, as `xdg-user-dir VIDEOS` names it: XDG_VIDEOS_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/user-dirs.dirs), "$HOME/..." expanded; a
// missing entry, or one that is the home folder itself, gives ~/Videos. Empty without a home.
std::filesystem::path VideosFolder();

}  // namespace engine
