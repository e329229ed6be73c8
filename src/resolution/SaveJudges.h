// Whether a save lost nothing: each judge a named function of one record of what was observed.
#pragma once

#include "ProfileText.h"

#include <string>
#include <string_view>
#include <vector>

namespace resolution {

inline constexpr const char* kVideoSection = "Video";
inline constexpr const char* kWidthKey = "ScreenWidth";
inline constexpr const char* kHeightKey = "ScreenHeight";

// What the profile functions read of a file: every section's name, and the entries of Video.
// (Every section's entries would cost a call each, and each call makes the platform find the
// section by name again, or read a fresh file anew: work that grows with the square of the file.)
struct ProfileReading {
    std::vector<std::string> sectionNames;
    std::vector<std::string> videoEntries;
};

// What a save left behind.
struct SaveEvidence {
    std::string before, after;  // the file's bytes before the first write ("" if missing) and after the last
    ProfileReading readBefore;  // before the first write
    ProfileReading readAfter;   // after the last
    std::string widthRead;      // the key reader's value of each key after the last write
    std::string heightRead;
    int rounds = 0;             // of the platform's rewrites: one for each write that changed the file
    ProfileMarks mark = ProfileMarks::Wine;
    bool rewritesWholeFile = true; // Wine's writer rewrites the whole file; Windows' edits it in place
};

struct ScreenSize {
    std::string_view width, height;
};

// The reader reads the new values. Where the platform rewrites the file, as the first entries of
// the two keys in Video; where it edits in place, as its key reader gives them (it trims blanks
// round the value, whose line the write may keep as the player spaced it).
bool ReadsTheNewValues(const SaveEvidence& save, ScreenSize size);

// Every section name the reader gave before, and every entry of Video but the two keys' first,
// it still gives, in order, alike but for blanks that stood before a NUL (the next rewrite trims
// them).
bool StillReadsWhatItRead(const SaveEvidence& save);

// The platform read the file before the writes as the rules of ProfileText.h say it does, and
// rewrites whole files: only then can the file be judged by those rules.
bool RulesReadAsThePlatform(const SaveEvidence& save);

// By the rules, after as many rounds as the platform made: the old file's lines, section by
// section, are in the new one, the two keys' first lines in Video aside; a Video section may be
// added at the end where the first write found none.
bool LinesKeptThroughRewrites(const SaveEvidence& save);

// By the rules: each name the reader lists in the old file, and the lines before any header,
// still find what they found (the two keys' first entries in Video aside).
bool EntriesKeptThroughRewrites(const SaveEvidence& save);

// On any platform, for a file the rules cannot read as the platform does or one edited in place:
// every line of the old file stands, in its order, in the new one, but the first line of each of
// the two keys in the first Video section, which the write may have changed, and lines of blanks
// alone. In place, where Windows may write the last section of a name, or fold letters beyond
// ASCII, that Video is one of those ways of reading the headers, and must hold the new values.
bool LinesKeptInPlace(const SaveEvidence& save);

// In place, under a reading of the headers as LinesKeptInPlace takes them: the new file holds no
// line the old one does not, but a line of each key with the value read in the Video written,
// lines of blanks alone, and a Video header at the end where the old file had none. (A whole file
// rewritten that the rules cannot read as the platform did cannot show which lines the writes put
// in: it passes.)
bool NothingAddedInPlace(const SaveEvidence& save);

// All the judges that apply.
bool SaveLostNothing(const SaveEvidence& save, ScreenSize size);

} // namespace resolution
