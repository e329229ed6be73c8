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
// texts are written unchanged, each write followed by a flush of the functions' copy of the file,
// so that a write that changes the file is one round of reading and rewriting it. The profile
// writer can report success for a file it left cut short (a full disk), so the file is judged
// afterwards by what the profile functions read from the disk (both keys hold the new values;
// every section name and every entry of Video they read before they still read) and by its lines
// under their rules after as many rounds as were made, and the entries the reader gives of every
// section; where those rules do not hold (a platform that edits in place, a file the rules cannot
// read as the platform does), by its lines as they stand. If not, if a write failed or anything
// was raised after one, the file's earlier bytes are put back (a file that did not exist is
// removed) and "Unable to write to <path>" is raised, saying so as well when even that fails. A
// file that cannot be read is not written. The work grows with the size of the file, not with its
// square.
void WriteScreenSize(const std::string& settingsPath, std::string_view width, std::string_view height,
                     ProfileFunctions& profile, FileSystem& files);

} // namespace resolution
