#include "SettingsWriter.h"

#include "ProfileText.h"
#include "SysUtils.h"

#include <algorithm>
#include <functional>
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
template <class Same>
bool HasAll(const std::vector<std::string>& have, const std::vector<std::string>& wanted, Same same)
{
    auto at = have.begin();
    for (const std::string& line : wanted) {
        at = std::find_if(at, have.end(), [&](const std::string& h) { return same(h, line); });
        if (at == have.end())
            return false;
        ++at;
    }
    return true;
}

bool HasAll(const std::vector<std::string>& have, const std::vector<std::string>& wanted)
{
    return HasAll(have, wanted, std::equal_to<>());
}

// Two entries or names as the reader gives them, alike but for blanks round a name or a value:
// a blank before a NUL reaches the reader, and the next rewrite of the file, which cuts at the
// NUL, leaves it for the read after to trim.
bool SameReading(std::string_view a, std::string_view b)
{
    const std::size_t ea = a.find('='), eb = b.find('=');
    if ((ea == std::string_view::npos) != (eb == std::string_view::npos))
        return false;
    if (ea == std::string_view::npos)
        return ProfileTrimmed(a) == ProfileTrimmed(b);
    return ProfileTrimmed(a.substr(0, ea)) == ProfileTrimmed(b.substr(0, eb)) &&
           ProfileTrimmed(a.substr(ea + 1)) == ProfileTrimmed(b.substr(eb + 1));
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

// The entries of Video hold this key's first entry with this value: the entry whose name is the
// key, as the reader finds it (a name given with blanks that stood before a NUL is another).
bool Holds(const std::vector<std::string>& video, std::string_view key, std::string_view value)
{
    const auto found = std::find_if(video.begin(), video.end(), [&](const std::string& line) {
        return SameProfileName(std::string_view(line).substr(0, line.find('=')), key);
    });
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

// What the reader gives of each section it lists, as it reads the sections at this stage: a
// name and value up to a NUL; neither an empty line nor a comment.
std::vector<std::string> Given(const ProfileSection& section)
{
    std::vector<std::string> entries;
    for (const std::string& line : section.lines) {
        const std::size_t equals = line.find('=');
        const std::string_view key = UpToNul(std::string_view(line).substr(0, equals));
        if ((key.empty() && equals == std::string::npos) || (!key.empty() && key.front() == ';'))
            continue;
        std::string& entry = entries.emplace_back(key);
        if (equals != std::string::npos)
            entry.append("=").append(UpToNul(std::string_view(line).substr(equals + 1)));
    }
    return entries;
}

// A text in which each run of characters beyond ASCII counts as one: the form in which an ANSI
// file's text, which the rules take byte by byte, compares with what the functions read from it
// through the code page. The rules look at ASCII characters only.
std::string AsciiShape(std::string_view text)
{
    std::string shape;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 0x80)
            shape += text[i];
        else if (shape.empty() || shape.back() != '\x80')
            shape += '\x80';
    }
    return shape;
}

// The profile functions read the file before the writes as its rules say they do: the same
// section names, and the same entries of Video. Where they do not (another platform's functions,
// or a file the rules cannot know, such as a UTF-16 file whose odd last byte was read together
// with memory beyond it), and where the functions edit a file in place instead of rewriting it,
// the save is judged by its lines as they stand.
bool ReadAsTheRulesSay(const std::vector<ProfileSection>& sections, const ReaderView& read, bool ansi)
{
    std::vector<std::string> names;
    const ProfileSection* video = nullptr;
    for (std::size_t i = 1; i < sections.size(); ++i) {
        const std::string_view name = UpToNul(sections[i].name);
        if (!name.empty())
            names.emplace_back(name);
        if (!video && SameProfileName(name, kVideoSection))
            video = &sections[i];
    }
    const std::vector<std::string> entries = video ? Given(*video) : std::vector<std::string>{};
    const auto same = [ansi](const std::vector<std::string>& ours, const std::vector<std::string>& theirs) {
        return std::equal(ours.begin(), ours.end(), theirs.begin(), theirs.end(),
                          [ansi](const std::string& a, const std::string& b) {
                              return ansi ? AsciiShape(a) == AsciiShape(b) : a == b;
                          });
    };
    return same(names, read.names) && same(entries, read.video);
}

// Every line of the old file is still in the new one, in its order, but one line of each of the
// two keys: the rule for a file whose reading the rules do not know. It holds wherever the
// functions edit a file in place, and refuses where they rewrite what the rules could not read.
bool BytesKept(std::string_view before, std::string_view after, Utf8Mark mark)
{
    const std::vector<std::string> had = ProfileRawLines(before, mark), has = ProfileRawLines(after, mark);
    bool widthGone = false, heightGone = false;
    auto at = has.begin();
    for (const std::string& line : had) {
        if (const auto found = std::find(at, has.end(), line); found != has.end()) {
            at = found + 1;
            continue;
        }
        const std::string_view key = ProfileKey(ProfileTrimmed(line));
        if (!widthGone && SameProfileName(key, kWidthKey))
            widthGone = true;
        else if (!heightGone && SameProfileName(key, kHeightKey))
            heightGone = true;
        else
            return false;
    }
    return true;
}

// The sections the reader lists (those with a name up to a NUL), the lines before any header last,
// each with the one it finds by that name: the first of the name, letter case aside. An open hash
// of the names keeps it linear.
struct Listing {
    std::vector<const ProfileSection*> sections;
    std::vector<std::size_t> found; // of each, the index of the section found by its name
};

Listing Listed(const std::vector<ProfileSection>& sections)
{
    Listing listing;
    std::vector<std::string> names;
    for (const ProfileSection& section : sections) {
        std::string name(UpToNul(section.name));
        if (name.empty())
            continue;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        names.push_back(std::move(name));
        listing.sections.push_back(&section);
    }
    constexpr std::size_t kFree = static_cast<std::size_t>(-1);
    std::vector<std::size_t> table(names.size() * 2 + 1, kFree);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::size_t at = std::hash<std::string>{}(names[i]) % table.size();
        while (table[at] != kFree && names[table[at]] != names[i])
            at = (at + 1) % table.size();
        if (table[at] == kFree)
            table[at] = i;
        listing.found.push_back(table[at]);
    }
    listing.sections.push_back(&sections.front());
    listing.found.push_back(names.size());
    return listing;
}

// What the reader gives of each section it lists, and of the lines before any header, it still
// gives: section by section in their order, by name as the reader finds them, the two keys' own
// entries in Video aside. This sees an entry that a rewrite drops (an empty name after another, once
// a NUL is cut) and a section that comes to be found behind another of its name (a blank before a
// NUL trimmed). Each section is compared once, and again only where its name comes to find another.
bool EntriesKept(const std::vector<ProfileSection>& before, const std::vector<ProfileSection>& after)
{
    const Listing had = Listed(before), has = Listed(after);
    const std::size_t count = had.sections.size() - 1; // of named ones; a Video added after them
    if (has.sections.size() - 1 < count)
        return false;
    for (std::size_t i = 0; i <= count; ++i) {
        const std::size_t now = i == count ? has.sections.size() - 1 : i;
        const std::size_t foundBefore = had.found[i], foundNow = has.found[now];
        // Found by another name before: what that one found must be what this finds now.
        if (foundBefore != i && foundNow == has.found[foundBefore])
            continue;
        std::vector<std::string> wanted = Given(*had.sections[foundBefore]);
        if (SameProfileName(ProfileTrimmed(UpToNul(had.sections[i]->name)), kVideoSection))
            wanted = WithoutTheTwoKeys(wanted); // found as Video after the rewrite, if not before
        if (!HasAll(Given(*has.sections[foundNow]), wanted, SameReading))
            return false;
    }
    return true;
}

struct Judged {
    Snapshot before;
    std::vector<ProfileSection> read; // the file before, as the rules read it
    ReaderView earlier;
    bool rulesHold = false;
    Utf8Mark mark = Utf8Mark::Read;
    int rounds = 0; // of the platform's rewrites: one for each write that changed the file
};

bool SaveHolds(const TIniFile& ini, const Judged& save, const std::string& after, std::string_view width,
               std::string_view height)
{
    // What the profile functions read: the two new values, and what they read before.
    const ReaderView now = ViewOf(ini);
    const bool readerHolds = Holds(now.video, kWidthKey, width) && Holds(now.video, kHeightKey, height) &&
                             HasAll(now.names, save.earlier.names, SameReading) &&
                             HasAll(now.video, WithoutTheTwoKeys(save.earlier.video), SameReading);
    if (!readerHolds)
        return false;
    if (!save.rulesHold)
        return BytesKept(save.before.bytes, after, save.mark);
    // The file's lines by the rules, after as many rounds as the platform made: as the last of them
    // wrote them, where there was one.
    const std::vector<ProfileSection> afterSections = ProfileSections(after, save.mark, 0);
    const std::vector<ProfileSection> written = save.rounds == 0 ? afterSections : ProfileSectionsAsWritten(after, save.mark);
    const bool linesKept = LinesKept(ProfileSections(save.before.bytes, save.mark, save.rounds), written);
    return linesKept && EntriesKept(save.read, afterSections);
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
    Judged save;
    switch (ReadWholeFile(files, settingsPath, save.before.bytes)) {
    case ReadResult::Read:
        save.before.existed = true;
        break;
    case ReadResult::Missing:
        break;
    case ReadResult::Failed:
        throw Exception(failure); // what cannot be kept cannot be put back
    }

    TIniFile ini(settingsPath, profile);
    try {
        ini.UpdateFile(); // what is read next comes from the disk, not from a copy kept earlier
        save.earlier = ViewOf(ini);
        save.mark = profile.ReadsUtf8Mark() ? Utf8Mark::Read : Utf8Mark::Ignored;
        save.read = ProfileSections(save.before.bytes, save.mark, 0);
        save.rulesHold = profile.RewritesWholeFile() &&
                         ReadAsTheRulesSay(save.read, save.earlier, ProfileTextIsAnsi(save.before.bytes, save.mark));
        std::string now = save.before.bytes;
        bool exists = save.before.existed;
        for (const auto& [key, value] : {std::pair{kWidthKey, width}, std::pair{kHeightKey, height}}) {
            ini.WriteString(kVideoSection, key, std::string(value));
            // Dropping the functions' copy makes the next write read the file anew, whatever the
            // time between them: each write that changes the file is one round of reading and
            // rewriting it, and one that finds its value already set is none.
            ini.UpdateFile();
            std::string bytes;
            if (ReadWholeFile(files, settingsPath, bytes) != ReadResult::Read)
                throw Exception(failure);
            save.rounds += !exists || bytes != now;
            now = std::move(bytes);
            exists = true;
        }
        if (SaveHolds(ini, save, now, width, height))
            return;
    } catch (...) {
        // Whatever went wrong after a write, running out of memory included, the file goes back.
    }

    if (!PutBack(files, settingsPath, save.before)) {
        throw Exception(failure + (save.before.existed ? ". What it held before could not be put back"
                                                       : ". The part written could not be removed"));
    }
    throw Exception(failure);
}

} // namespace resolution
