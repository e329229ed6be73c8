#include "SettingsWriter.h"

#include "IniText.h"
#include "SysUtils.h"

#include <algorithm>

namespace resolution {

namespace {

// The file as it was before the save.
struct Snapshot {
    bool existed = false;
    std::string bytes;
};

bool IsWrittenKey(const IniEntry& entry)
{
    return SameIniName(entry.section, kVideoSection) &&
           (SameIniName(entry.key, kWidthKey) || SameIniName(entry.key, kHeightKey));
}

bool SaveHolds(const Snapshot& before, const std::string& after, std::string_view width, std::string_view height)
{
    const std::vector<IniEntry> now = ReadIniEntries(after);
    // A reader sees a value without the spaces round it, and so does the writer store it.
    if (FindIniValue(now, kVideoSection, kWidthKey) != TrimIniText(width) ||
        FindIniValue(now, kVideoSection, kHeightKey) != TrimIniText(height))
        return false;
    const std::vector<IniEntry> earlier = ReadIniEntries(before.bytes);
    return std::all_of(earlier.begin(), earlier.end(), [&](const IniEntry& entry) {
        return IsWrittenKey(entry) || std::find(now.begin(), now.end(), entry) != now.end();
    });
}

bool IsAsBefore(FileSystem& files, const std::string& path, const Snapshot& before)
{
    std::string bytes;
    const ReadResult now = ReadWholeFile(files, path, bytes);
    return before.existed ? now == ReadResult::Read && bytes == before.bytes : now == ReadResult::Missing;
}

// Puts the file back as it was; false when it could not be.
bool PutBack(FileSystem& files, const std::string& path, const Snapshot& before)
{
    if (IsAsBefore(files, path, before))
        return true;
    const bool done = before.existed ? WriteWholeFile(files, path, before.bytes) : files.Remove(path);
    return done && IsAsBefore(files, path, before);
}

} // namespace

void WriteScreenSize(const std::string& settingsPath, std::string_view width, std::string_view height,
                     ProfileWriter& writer, FileSystem& files)
{
    const std::string failure = "Unable to write to " + settingsPath;
    Snapshot before;
    switch (ReadWholeFile(files, settingsPath, before.bytes)) {
    case ReadResult::Read:
        before.existed = true;
        break;
    case ReadResult::Missing:
        break;
    case ReadResult::Failed:
        throw Exception(failure); // what cannot be kept cannot be put back
    }

    bool written = false;
    try {
        TIniFile ini(settingsPath, writer);
        ini.WriteString(kVideoSection, kWidthKey, std::string(width));
        ini.WriteString(kVideoSection, kHeightKey, std::string(height));
        written = true;
    } catch (const Exception&) {
        // Reported below, once the file is as it was.
    }
    if (written) {
        std::string after;
        if (ReadWholeFile(files, settingsPath, after) == ReadResult::Read && SaveHolds(before, after, width, height))
            return;
    }

    if (!PutBack(files, settingsPath, before)) {
        throw Exception(failure + (before.existed ? ". What it held before could not be put back"
                                                  : ". The part written could not be removed"));
    }
    throw Exception(failure);
}

} // namespace resolution
