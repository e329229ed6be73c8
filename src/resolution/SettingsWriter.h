// Writes one screen size into the game's settings file.
#pragma once

#include "IniFiles.h"

#include <string>
#include <string_view>

namespace resolution {

inline constexpr const char* kVideoSection = "Video";
inline constexpr const char* kWidthKey = "ScreenWidth";
inline constexpr const char* kHeightKey = "ScreenHeight";

// ScreenWidth first, then ScreenHeight, in section Video; the texts are written unchanged.
// A failed write raises "Unable to write to <path>"; after a failed width the height is not tried.
void WriteScreenSize(const std::string& settingsPath, std::string_view width, std::string_view height,
                     ProfileWriter& writer);

} // namespace resolution
