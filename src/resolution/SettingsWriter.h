// Writes one screen size into the game's settings file, all or nothing.
#pragma once

#include "Files.h"
#include "IniFiles.h"

#include <string>
#include <string_view>

namespace resolution {

inline constexpr const char* kVideoSection = "Video";
inline constexpr const char* kWidthKey = "ScreenWidth";
inline constexpr const char* kHeightKey = "ScreenHeight";

// ScreenWidth first, then ScreenHeight, in section Video, through the profile functions; the
// texts are written unchanged. The profile writer can report success for a file it left cut short
// (a full disk), so the file is judged afterwards by what the profile functions read from the
// disk: both keys must hold the new values, every other entry they read before must still be
// there, and so must every other line of the file. If not, or if a write failed, the file's
// earlier bytes are put back (a file that did not exist is removed) and "Unable to write to
// <path>" is raised, saying so as well when even that fails. A file that cannot be read is not
// written.
void WriteScreenSize(const std::string& settingsPath, std::string_view width, std::string_view height,
                     ProfileFunctions& profile, FileSystem& files);

} // namespace resolution
