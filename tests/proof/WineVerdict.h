// The verdict on one save against the platform's own profile functions (ProfileDifferentialTest):
// a pure function of what was observed, so that its rows run natively, without a Wine.
#pragma once

#include "FileGenerator.h"
#include "Verdict.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace proof {

// What the platform's reader reads: each section it lists, in its order, with the entries it gives
// by that name; last, those before any header.
using ReaderView = std::vector<std::pair<std::u16string, std::vector<std::u16string>>>;

// What the platform's key reader gives for the two keys of [Video].
struct ValuesRead {
    std::u16string width, height;
};

// Everything the verdict looks at, as the platform runner observed it.
struct WineObservation {
    std::string path;                     // where the program saved: its message names it
    std::string width, height;            // what the save set
    Resave resaved = Resave::Neither;     // which of them the file held already
    std::optional<std::string> before;    // the file, where there was one
    std::optional<std::string> program;   // after the program's save
    std::optional<std::string> error;     // the program's message, where it refused
    std::optional<std::string> platform;  // after the platform's writer alone, with room
    int rounds = 0;                       // how many of that writer's two writes rewrote the file
    std::optional<std::string> rewritten; // `before`, rewritten `rounds` times without a change
    ReaderView readBefore, readAfter;     // the platform's reader on `before` and on `platform`
    ValuesRead platformRead;              // the key reader on `platform`
    bool oddUtf16 = false;                // a UTF-16 file of odd length
    ValuesRead programRead;               // the key reader on `program`, taken for such a file only

    // On a full disk, the program saved on the disk filled to its last byte; so did the
    // platform's writer alone, in a copy of its own.
    bool fullDisk = false;
    std::optional<std::string> platformFull;
    ValuesRead platformFullRead;
    bool videoDuplicateLast = false;      // the cut was sized to take a later duplicate in [Video]
};

using WineVerdict = Verdict;

WineVerdict JudgeWineSave(const WineObservation& o);

} // namespace proof
