// The shapes of file made for a full disk's cut, one row each in a table (FileShapes.cpp) that
// says how a shape is written, how its cut is sized and which class of a run's coverage it counts
// in: a new shape is a new row there.
#pragma once

#include "FileGenerator.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace proof {

// How a full-disk cut is sized for a shape: anywhere, the last line alone, or the last character
// of its text with its line end.
enum class CutTo { Anywhere, LastLine, LastCharacter };

// Which files of a shape count in its class: all, those whose cut took the last line alone and
// nothing else, those whose writes were cut, those whose cut took a new value.
enum class Counted { All, LastLineAlone, Cut, NewValue };

// A shape of file made for a full disk's cut: one row of the table.
struct FileShape {
    const char* name;   // also its class's key in the coverage
    unsigned every, at; // made for the full-disk files of the seeds where seed % every == at
    bool underWine;     // made by Next, so saved under Wine too; else by ForWindows alone
    bool player;        // made from a player's file (by Next)
    void (*write)(Generator&, Sample&);
    CutTo cut;
    Counted counted; // on Windows; under Wine, the verdict says whether the cut took the last line alone
    // Its class in the line of what a run covered, on Windows and, where it is made there, under
    // Wine: its part of the line ("{}" where the count goes), and what a run that met none lacks.
    const char* windowsShown;
    const char* windowsLacks;
    const char* wineShown = nullptr;
    const char* wineLacks = nullptr;
};
std::span<const FileShape> FileShapes();

// The shape made for the full-disk file of this seed, under every platform or for Windows alone.
const FileShape* ShapeFor(unsigned seed, bool underWine);

// How many of the rewrite's last bytes the cut made for the sample's shape takes; 0 where it may
// take any. A rewrite with a UTF-16 mark is taken as LastLineStart takes it.
std::size_t ShapedTail(const Sample& sample, std::string_view rewrite, bool bigEndianRead);

// Small full-disk files from `first` on, for runs that cut each at every byte: of each shape made
// on the platform (under Wine those made by Next, on Windows every one), and of no shape in each
// encoding, the file nearest `size` bytes that `generate` draws within `search` seeds. A class met
// in no file within the search is left out.
std::vector<Sample> SmallFilesOfEveryShape(unsigned first, bool underWine, std::size_t size, unsigned search,
                                           Sample (*generate)(unsigned seed));

} // namespace proof
