// What the platform's own profile writer and reader do to a file, and the observation of one save
// of the program's beside the writer's own (ProfileDifferentialTest). Win32: under Wine, the
// platform is Wine.
#pragma once

#include "FileAge.h"
#include "FileGenerator.h"
#include "SaveTape.h"
#include "SmallDisk.h"
#include "WineVerdict.h"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

namespace proof {

// A new folder in the temporary folder, named by the prefix and this process; "" where none could
// be made. Wine gives process numbers again, and a run stopped early leaves its folder.
std::string ScratchFolder(const std::string& prefix);

std::optional<std::string> BytesIfAny(const std::string& path);

ReaderView ReadByThePlatform(const std::string& path);
std::u16string ValueRead(const std::string& path, const wchar_t* key);

using ::AnHourAgo; // FileAge.h
using ::MakeOld;
// Drops the platform's copy of the file.
void Flush(const std::string& path);

// The platform's writer alone, as the program asks it: width, then height, each followed by a
// flush. Returns how many of the two writes rewrote the file.
int SaveByThePlatform(const std::string& path, const std::string& width, const std::string& height);

// The file, rewritten by the platform `rounds` times without a change of what it held before:
// a section of the test's own added, then taken away.
void RewriteByThePlatform(const std::string& path, int rounds);

using ScreenSize = std::pair<std::string, std::string>;

class PlatformRunner {
public:
    PlatformRunner(std::string folder, SmallDisk& disk) : folder_(std::move(folder)), disk_(disk) {}

    // The program's save of the sample and the platform writer's alone, at `size` or, without
    // one, at the size the sample draws from the values the file holds; on a full disk, where
    // there is one, for a sample of that kind. With a tape, what the platform answered the
    // program's save is recorded on it.
    // `cut`: on a full disk, the cut the rewrite is to lose, in units of its encoding, from 1 to
    // CutsOf(sample); without one, as the sample draws it.
    WineObservation Observe(Sample sample, const std::optional<ScreenSize>& size = std::nullopt, SaveTape* tape = nullptr,
                            std::optional<std::size_t> cut = std::nullopt);

    // How many cuts a full disk can make of the sample's rewrite: one for each unit of text the
    // writes add to the file, the room its old pages leave them being all there is.
    std::size_t CutsOf(const Sample& sample);

private:
    std::string folder_;
    SmallDisk& disk_;
    int files_ = 0;
};

} // namespace proof
