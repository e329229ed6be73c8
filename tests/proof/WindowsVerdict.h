// The verdict on one save against the model of Windows' profile functions
// (WindowsDifferentialTest): a pure function of what was observed, with rows of its own.
#pragma once

#include "Verdict.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace proof {

inline const std::string kWindowsPath = "C:\\Games\\Sun\\sun.ini";

// What the model's reader reads of a file: each section it lists, in its order, with the entries
// it gives by that name, then those it gives for the name ""; the two keys of [Video]; and the
// entries it gives for "Video", asked by name as the program asks (a header it lists with an empty
// name hides the sections after it from the list, not from a reader that names them).
struct WindowsReading {
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    std::string width, height;
    std::vector<std::string> video;
};

// Everything the verdict looks at, as it was observed.
struct WindowsObservation {
    std::string path = kWindowsPath, width, height;
    std::optional<std::string> before;      // the file, where there was one
    std::optional<std::string> writer;      // the file as the model's writer alone left it
    std::optional<std::string> roomyWriter; // the same with no write cut short
    WindowsReading readBefore, readAfter;   // the model's reader on `before` and on `writer`
    std::optional<std::string> error;       // the program's, where it refused
    std::optional<std::string> program;     // the file after the program's save
};

// A file's lines by the verdict's own rule, as Windows reads the file: a UTF-16 file (by its
// little-endian mark, the only one Windows reads) in its units, an odd last byte one more; any
// other file byte for byte, a UTF-8 mark part of the first line. Lines end at CR and LF; blanks
// round them go, and blank lines.
std::vector<std::u16string> WindowsLinesOf(const std::optional<std::string>& bytes);

Verdict JudgeWindowsSave(const WindowsObservation& o);

} // namespace proof
