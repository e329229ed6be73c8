#include "SettingsWriter.h"

#include "SaveJudges.h"
#include "SysUtils.h"

namespace resolution {

namespace {

// The file as it was before the save.
struct Snapshot {
    bool existed = false;
    std::string bytes;
};

ProfileReading ReadingOf(const TIniFile& ini)
{
    return ProfileReading{ini.ReadSections(), ini.ReadSectionValues(kVideoSection)};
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
    try {
        SaveEvidence save;
        save.before = before.bytes;
        save.mark = profile.ReadsUtf8Mark() ? ProfileMarks::Wine : ProfileMarks::Windows;
        save.rewritesWholeFile = profile.RewritesWholeFile();
        ini.UpdateFile(); // what is read next comes from the disk, not from a copy kept earlier
        save.readBefore = ReadingOf(ini);
        save.after = before.bytes;
        bool exists = before.existed;
        for (const auto& [key, value] : {std::pair{kWidthKey, width}, std::pair{kHeightKey, height}}) {
            ini.WriteString(kVideoSection, key, std::string(value));
            // Dropping the functions' copy makes the next write read the file anew, whatever the
            // time between them: each write that changes the file is one round of reading and
            // rewriting it, and one that finds its value already set is none.
            ini.UpdateFile();
            std::string bytes;
            if (ReadWholeFile(files, settingsPath, bytes) != ReadResult::Read)
                throw Exception(failure);
            save.rounds += !exists || bytes != save.after;
            save.after = std::move(bytes);
            exists = true;
        }
        save.readAfter = ReadingOf(ini);
        save.widthRead = ini.ReadString(kVideoSection, kWidthKey, "");
        save.heightRead = ini.ReadString(kVideoSection, kHeightKey, "");
        if (SaveLostNothing(save, ScreenSize{width, height}))
            return;
    } catch (...) {
        // Whatever went wrong after a write, running out of memory included, the file goes back.
    }

    if (!PutBack(files, settingsPath, before)) {
        throw Exception(failure + (before.existed ? ". What it held before could not be put back"
                                                  : ". The part written could not be removed"));
    }
    throw Exception(failure);
}

} // namespace resolution
