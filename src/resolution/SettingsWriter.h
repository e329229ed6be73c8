// Writes one screen size into the game's settings file, all or nothing.
#pragma once

#include "Files.h"
#include "IniFiles.h"
#include "SaveJudges.h"

#include <string>
#include <string_view>

namespace resolution {

// Sets ScreenWidth, then ScreenHeight, in section Video of the file, all or nothing.
// - Reads: the file's bytes first (a file that cannot be read is not written), and what the
//   profile functions read of it before and after the writes (SaveJudges.h).
// - Writes: through the profile functions, the texts unchanged; each write followed by a flush of
//   their copy of the file, so that a write that changes the file is one round of reading and
//   rewriting it, whatever the time between the writes.
// - Judged by: SaveLostNothing, as the file stands on the disk afterwards. The profile writer can
//   report success for a file a full disk cut short.
// - Refuses: a failed write, a file the judges find something lost in, or anything raised after
//   the first write; the earlier bytes are then put back (a file that did not exist is removed).
// - Raises: Exception "Unable to write to <path>", adding that the earlier contents could not be
//   put back where even that failed.
// The work grows with the size of the file, not with its square. All or nothing holds while the
// process lives: killed between the first write and the put-back, it leaves what the profile
// writer left.
void WriteScreenSize(const std::string& settingsPath, std::string_view width, std::string_view height,
                     ProfileFunctions& profile, FileSystem& files);

} // namespace resolution
