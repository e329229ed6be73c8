#include "SettingsWriter.h"

#include "ProfileText.h"
#include "SysUtils.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace resolution {

namespace {

// The file as it was before the save.
struct Snapshot {
    bool existed = false;
    std::string bytes;
};

// What the profile functions read from the file: each section's lines, by its first name.
using ProfileView = std::vector<std::pair<std::string, std::vector<std::string>>>;

ProfileView ViewOf(const TIniFile& ini)
{
    ProfileView view;
    for (const std::string& name : ini.ReadSections()) {
        const bool seen = std::any_of(view.begin(), view.end(),
                                      [&](const auto& section) { return SameProfileName(section.first, name); });
        if (!seen) // a later section of the same name is not read; its lines are judged as lines
            view.emplace_back(name, ini.ReadSectionValues(name));
    }
    return view;
}

// Takes each of `wanted` out of `have`, one for one; false when one is not there.
bool TakeAll(std::vector<std::string>& have, const std::vector<std::string>& wanted)
{
    for (const std::string& line : wanted) {
        const auto found = std::find(have.begin(), have.end(), line);
        if (found == have.end())
            return false;
        have.erase(found);
    }
    return true;
}

// Takes the first entry of this key out of the lines, into `taken`.
void TakeKey(std::vector<std::string>& lines, std::string_view key, std::vector<std::string>& taken)
{
    const auto found =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return SameProfileName(ProfileKey(line), key); });
    if (found == lines.end())
        return;
    taken.push_back(ProfileEntry(*found));
    lines.erase(found);
}

bool SaveHolds(const TIniFile& ini, const Snapshot& before, const ProfileView& earlier, const std::string& after,
               std::string_view width, std::string_view height, Utf8Mark mark)
{
    if (ini.ReadString(kVideoSection, kWidthKey, "") != width || ini.ReadString(kVideoSection, kHeightKey, "") != height)
        return false;

    // Every entry read before is read now, but the two keys' own.
    std::vector<std::string> replaced;
    const std::vector<std::string> names = ini.ReadSections();
    for (const auto& [name, lines] : earlier) {
        std::vector<std::string> kept = lines;
        if (SameProfileName(name, kVideoSection)) {
            TakeKey(kept, kWidthKey, replaced);
            TakeKey(kept, kHeightKey, replaced);
        }
        std::vector<std::string> now = ini.ReadSectionValues(name);
        if (std::find(names.begin(), names.end(), name) == names.end() || !TakeAll(now, kept))
            return false;
    }

    // And what no reader shows, a comment or a section hidden behind one of the same name, is
    // still in the file: every line but those two keys'.
    std::vector<std::string> lost = ProfileLines(before.bytes, mark);
    std::vector<std::string> now = ProfileLines(after, mark);
    lost.erase(std::remove_if(lost.begin(), lost.end(),
                              [&](const std::string& line) {
                                  const auto found = std::find(now.begin(), now.end(), line);
                                  if (found == now.end())
                                      return false;
                                  now.erase(found);
                                  return true;
                              }),
               lost.end());
    return TakeAll(replaced, lost);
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
                     ProfileFunctions& profile, FileSystem& files)
{
    const std::string failure = UnableToWrite(settingsPath);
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

    TIniFile ini(settingsPath, profile);
    ini.UpdateFile(); // what is read next comes from the disk, not from a copy kept earlier
    const ProfileView earlier = ViewOf(ini);
    bool written = false;
    try {
        ini.WriteString(kVideoSection, kWidthKey, std::string(width));
        ini.WriteString(kVideoSection, kHeightKey, std::string(height));
        written = true;
    } catch (const Exception&) {
        // Reported below, once the file is as it was.
    }
    if (written) {
        ini.UpdateFile();
        std::string after;
        const Utf8Mark mark = profile.ReadsUtf8Mark() ? Utf8Mark::Read : Utf8Mark::Ignored;
        if (ReadWholeFile(files, settingsPath, after) == ReadResult::Read &&
            SaveHolds(ini, before, earlier, after, width, height, mark))
            return;
    }

    if (!PutBack(files, settingsPath, before)) {
        throw Exception(failure + (before.existed ? ". What it held before could not be put back"
                                                  : ". The part written could not be removed"));
    }
    throw Exception(failure);
}

} // namespace resolution
