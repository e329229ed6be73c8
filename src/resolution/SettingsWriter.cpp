#include "SettingsWriter.h"

#include "ProfileText.h"
#include "SysUtils.h"

#include <algorithm>
#include <vector>

namespace resolution {

namespace {

// The file as it was before the save.
struct Snapshot {
    bool existed = false;
    std::string bytes;
};

// What the profile functions read before the writes: every section's name, and the entries of
// the section the save writes into. (Reading every section's entries would cost a call each, and
// each call makes the platform find the section by name again, or read a fresh file anew: work
// that grows with the square of the file.)
struct ReaderView {
    std::vector<std::string> names;
    std::vector<std::string> video;
};

ReaderView ViewOf(const TIniFile& ini)
{
    return ReaderView{ini.ReadSections(), ini.ReadSectionValues(kVideoSection)};
}

// Each of `wanted` is in `have`, one for one and in the same order: the profile functions keep the
// order of a file's sections and of each section's lines, and add at the end.
bool HasAll(const std::vector<std::string>& have, const std::vector<std::string>& wanted)
{
    auto at = have.begin();
    for (const std::string& line : wanted) {
        at = std::find(at, have.end(), line);
        if (at == have.end())
            return false;
        ++at;
    }
    return true;
}

// The first entry of this key: the one the profile functions read and write.
std::vector<std::string>::const_iterator FirstOf(const std::vector<std::string>& lines, std::string_view key)
{
    return std::find_if(lines.begin(), lines.end(),
                        [&](const std::string& line) { return SameProfileName(ProfileKey(line), key); });
}

// The lines without the first entry of each of the two keys: the entries the save replaces.
std::vector<std::string> WithoutTheTwoKeys(std::vector<std::string> lines)
{
    for (const char* key : {kWidthKey, kHeightKey}) {
        if (const auto found = FirstOf(lines, key); found != lines.end())
            lines.erase(found);
    }
    return lines;
}

// The entries of Video hold this key's first entry with this value.
bool Holds(const std::vector<std::string>& video, std::string_view key, std::string_view value)
{
    const auto found = FirstOf(video, key);
    if (found == video.end())
        return false;
    const std::string_view entry = *found;
    const std::size_t equals = entry.find('=');
    return equals != std::string_view::npos && entry.substr(equals + 1) == value;
}

// Every line of the old file is still in its section of the new one, the two keys' own aside:
// the same sections in the same order (a Video section added at the end where there was none),
// each still holding its lines in their order. This sees what no reader shows: a comment, a
// section hidden behind an earlier one of its name, a line moved to another section.
bool LinesKept(const std::vector<ProfileSection>& before, const std::vector<ProfileSection>& after)
{
    const auto isVideo = [](const ProfileSection& section) { return SameProfileName(section.name, kVideoSection); };
    const auto video = std::find_if(before.begin(), before.end(), isVideo);
    const std::size_t added = after.size() - std::min(after.size(), before.size());
    if (after.size() < before.size() || added > 1 || (added == 1 && (video != before.end() || !isVideo(after.back()))))
        return false;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (after[i].name != before[i].name)
            return false;
        const bool written = before.begin() + static_cast<std::ptrdiff_t>(i) == video;
        if (!(written ? HasAll(after[i].lines, WithoutTheTwoKeys(before[i].lines)) : HasAll(after[i].lines, before[i].lines)))
            return false;
    }
    return true;
}

bool SaveHolds(const TIniFile& ini, const Snapshot& before, const ReaderView& earlier, const std::string& after,
               std::string_view width, std::string_view height, Utf8Mark mark)
{
    // What the profile functions read: the two new values, and what they read before.
    const ReaderView now = ViewOf(ini);
    if (!Holds(now.video, kWidthKey, width) || !Holds(now.video, kHeightKey, height) ||
        !HasAll(now.names, earlier.names) || !HasAll(now.video, WithoutTheTwoKeys(earlier.video)))
        return false;
    return LinesKept(ProfileSections(before.bytes, mark), ProfileSections(after, mark));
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
    const ReaderView earlier = ViewOf(ini);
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
