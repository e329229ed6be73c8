#include "SaveJudges.h"

#include "ProfileAnswer.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace resolution {

namespace {

using Lines = std::vector<std::string>;

bool Equal(std::string_view a, std::string_view b)
{
    return a == b;
}

// Each of `wanted` is in `have`, one for one and in the same order: the profile functions keep the
// order of a file's sections and of each section's lines, and add at the end.
bool InOrderWithin(const Lines& have, const Lines& wanted, bool (*same)(std::string_view, std::string_view) = Equal)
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

// Two entries or names as the reader gives them, alike but for blanks round a name or a value:
// a blank before a NUL reaches the reader, and the next rewrite of the file, which cuts at the
// NUL, leaves it for the read after to trim.
bool AlikeButForBlanks(std::string_view a, std::string_view b)
{
    const std::size_t ea = a.find('='), eb = b.find('=');
    if ((ea == std::string_view::npos) != (eb == std::string_view::npos))
        return false;
    if (ea == std::string_view::npos)
        return ProfileTrimmed(a) == ProfileTrimmed(b);
    return ProfileTrimmed(a.substr(0, ea)) == ProfileTrimmed(b.substr(0, eb)) &&
           ProfileTrimmed(a.substr(ea + 1)) == ProfileTrimmed(b.substr(eb + 1));
}

bool IsKey(std::string_view line, std::string_view key, ProfileBlanks blanks = ProfileBlanks::Wine)
{
    return SameProfileName(ProfileTrimmed(line.substr(0, line.find('=')), blanks), key);
}

// The entries or lines of one section without the first line of each of the two keys: the lines
// a save may change. Taken from both sides of a comparison, so that a later line of one of the
// keys is not found in the new value's line.
Lines SectionWithoutTheTwoKeys(Lines lines, ProfileBlanks blanks = ProfileBlanks::Wine)
{
    for (const char* key : {kWidthKey, kHeightKey}) {
        const auto first =
            std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return IsKey(line, key, blanks); });
        if (first != lines.end())
            lines.erase(first);
    }
    return lines;
}

// The entries of Video hold this key's first entry with this value: the entry whose name is the
// key, as the reader finds it (a name given with blanks that stood before a NUL is another).
bool FirstEntryHolds(const Lines& video, std::string_view key, std::string_view value)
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

bool IsVideo(std::string_view name)
{
    return SameProfileName(name, kVideoSection);
}

// The old file's sections after the platform's rounds against the new file's as its last round
// wrote them (see LinesKeptThroughRewrites).
bool SectionLinesKept(const std::vector<ProfileSection>& asFirstRead, const std::vector<ProfileSection>& before,
                      const std::vector<ProfileSection>& after)
{
    const bool videoAtFirst = std::any_of(asFirstRead.begin() + 1, asFirstRead.end(),
                                          [](const ProfileSection& section) { return IsVideo(UpToNul(section.name)); });
    const auto video = std::find_if(before.begin(), before.end(), [](const ProfileSection& s) { return IsVideo(s.name); });
    const std::size_t added = after.size() - std::min(after.size(), before.size());
    if (after.size() < before.size() || added > 1 || (added == 1 && (videoAtFirst || !IsVideo(after.back().name))))
        return false;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (after[i].name != before[i].name)
            return false;
        const bool written = before.begin() + static_cast<std::ptrdiff_t>(i) == video;
        if (!(written ? InOrderWithin(SectionWithoutTheTwoKeys(after[i].lines), SectionWithoutTheTwoKeys(before[i].lines))
                      : InOrderWithin(after[i].lines, before[i].lines)))
            return false;
    }
    return true;
}

// What the reader gives of a section, as the rules read it: a name and value up to a NUL;
// neither an empty line nor a comment.
Lines Given(const ProfileSection& section)
{
    Lines entries;
    entries.reserve(section.lines.size());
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
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x80)
            shape += c;
        else if (shape.empty() || shape.back() != '\x80')
            shape += '\x80';
    }
    return shape;
}

// Names or entries as the rules read them against those the reader gave: an ANSI file's in their
// ASCII shape.
bool AsTheReaderGave(const Lines& ours, const Lines& given, bool ansi)
{
    return std::equal(ours.begin(), ours.end(), given.begin(), given.end(),
                      [ansi](const std::string& a, const std::string& b) {
                          return ansi ? AsciiShape(a) == AsciiShape(b) : a == b;
                      });
}

// The section names and the entries of Video as the rules read them are those the reader gave.
bool NamesAndVideoAsTheReaderGave(const std::vector<ProfileSection>& sections, const ProfileReading& read, bool ansi)
{
    Lines names;
    const ProfileSection* video = nullptr;
    for (std::size_t i = 1; i < sections.size(); ++i) {
        const std::string_view name = UpToNul(sections[i].name);
        if (!name.empty())
            names.emplace_back(name);
        if (!video && IsVideo(name))
            video = &sections[i];
    }
    const Lines entries = video ? Given(*video) : Lines{};
    return AsTheReaderGave(names, read.sectionNames, ansi) && AsTheReaderGave(entries, read.videoEntries, ansi);
}

// The sections the reader lists (those with a name up to a NUL), the lines before any header last,
// each with the one it finds by that name: the first of the name, letter case aside.
struct Listing {
    std::vector<const ProfileSection*> sections;
    std::vector<std::size_t> found; // of each, the index of the section found by its name
};

Listing Listed(const std::vector<ProfileSection>& sections)
{
    Listing listing;
    std::unordered_map<std::string, std::size_t> first; // keeps it linear in the sections
    for (const ProfileSection& section : sections) {
        std::string name(UpToNul(section.name));
        if (name.empty())
            continue;
        std::transform(name.begin(), name.end(), name.begin(), ProfileLowerCase);
        listing.found.push_back(first.try_emplace(std::move(name), listing.sections.size()).first->second);
        listing.sections.push_back(&section);
    }
    listing.found.push_back(listing.sections.size());
    listing.sections.push_back(&sections.front());
    return listing;
}

bool SectionEntriesKept(const std::vector<ProfileSection>& before, const std::vector<ProfileSection>& after)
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
        Lines wanted = Given(*had.sections[foundBefore]), given = Given(*has.sections[foundNow]);
        if (IsVideo(ProfileTrimmed(UpToNul(had.sections[i]->name)))) { // found as Video after the rewrite, if not before
            wanted = SectionWithoutTheTwoKeys(std::move(wanted));
            given = SectionWithoutTheTwoKeys(std::move(given));
        }
        if (!InOrderWithin(given, wanted, AlikeButForBlanks))
            return false;
    }
    return true;
}

// A name against one spelled in ASCII letters, where letters fold by their capitals: `\u0131`
// (dotless i) is `I` and `\u017F` (long s) is `S`; no other letter's capital is ASCII.
bool SameByCapitals(std::string_view name, std::string_view ascii)
{
    std::string folded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const std::string_view two = name.substr(i, 2);
        const bool dotless = two == "\xC4\xB1", longS = two == "\xC5\xBF";
        folded += dotless ? 'i' : longS ? 's' : name[i];
        i += dotless || longS;
    }
    return SameProfileName(folded, ascii);
}

// The raw lines of a file edited in place, read with one set of blanks, a NUL read as a character
// or as the end of its line, and names folded for ASCII letters alone or for every letter by its
// capital; the keys written in the first Video section, or in the last. A header is a line that
// starts with '[', named up to its first ']' as Windows reads it (or to the line's end). A line of
// blanks alone is nothing to the reader.
class RawReading {
public:
    RawReading(ProfileBlanks blanks, bool nulEndsLine, bool foldsCapitals = false, bool lastVideo = false)
        : blanks_(blanks), nulEndsLine_(nulEndsLine), foldsCapitals_(foldsCapitals), lastVideo_(lastVideo)
    {
    }

    // Whether the line is a header, and its name.
    bool IsHeader(std::string_view line, std::string_view& name) const
    {
        line = ProfileTrimmed(nulEndsLine_ ? UpToNul(line) : line, blanks_);
        if (line.empty() || line.front() != '[')
            return false;
        name = ProfileTrimmed(line.substr(1, line.find(']') - 1), blanks_);
        return true;
    }

    bool IsVideoHeader(std::string_view line) const
    {
        std::string_view name;
        return IsHeader(line, name) && IsVideo(name);
    }

    // Whether the reader's list of section names is this reading's. The list is strings each ended
    // by a NUL, so a NUL in a name splits it, and an empty name ends the list, where the platform
    // does not leave such a section out. An ANSI file's names are compared in their ASCII shape.
    bool FindsTheSections(const Lines& lines, const Lines& listed, bool ansi) const
    {
        std::string all, named;
        std::string_view name;
        for (const std::string& line : lines) {
            if (IsHeader(line, name)) {
                all.append(name).push_back('\0');
                if (!name.empty())
                    named.append(name).push_back('\0');
            }
        }
        const auto same = [&](std::string_view list) {
            const std::vector<std::string_view> strings = NulSeparated(list);
            return AsTheReaderGave(Lines(strings.begin(), strings.end()), listed, ansi);
        };
        return same(all) || same(named);
    }

    // Whether the Video section written holds a line of the key with this value, as read.
    bool VideoHolds(const Lines& lines, std::string_view key, std::string_view value) const
    {
        bool inSection = false;
        std::string_view name;
        for (auto at = lines.begin() + static_cast<std::ptrdiff_t>(WrittenFrom(lines)); at != lines.end(); ++at) {
            const std::string& line = *at;
            if (IsHeader(line, name)) {
                if (inSection)
                    return false;
                inSection = IsVideo(name);
            } else if (inSection && IsKeyLine(line, key) && ValueOf(line) == value) {
                return true;
            }
        }
        return false;
    }

    // The lines without those of blanks alone, and without the first line of each of the two keys
    // in the Video section written.
    Lines FileWithoutTheVideoKeyLines(Lines lines) const
    {
        lines = WithoutBlankLines(std::move(lines));
        std::size_t width = lines.size(), height = lines.size();
        bool inVideo = false;
        std::string_view name;
        for (std::size_t i = WrittenFrom(lines); i < lines.size(); ++i) {
            if (IsHeader(lines[i], name)) {
                if (inVideo)
                    break; // only the first Video is read
                inVideo = IsVideo(name);
            } else if (inVideo && width == lines.size() && IsKeyLine(lines[i], kWidthKey)) {
                width = i;
            } else if (inVideo && height == lines.size() && IsKeyLine(lines[i], kHeightKey)) {
                height = i;
            }
        }
        for (const std::size_t at : {std::max(width, height), std::min(width, height)}) {
            if (at < lines.size())
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        }
        return lines;
    }

    // The lines without those of blanks alone, and without the first line of each of the two keys
    // in the Video section written that holds the value read of it: the lines the writes put there.
    Lines FileWithoutTheNewKeyLines(Lines lines, std::string_view width, std::string_view height) const
    {
        lines = WithoutBlankLines(std::move(lines));
        auto video = std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(WrittenFrom(lines)), lines.end(),
                                  [&](const std::string& line) { return IsVideoHeader(line); });
        std::string_view name;
        for (auto at = video == lines.end() ? video : video + 1; at != lines.end() && !IsHeader(*at, name);) {
            std::string_view& value = IsKeyLine(*at, kWidthKey) ? width : height;
            if ((IsKeyLine(*at, kWidthKey) || IsKeyLine(*at, kHeightKey)) && !value.empty() && ValueOf(*at) == value) {
                value = {};
                at = lines.erase(at);
            } else {
                ++at;
            }
        }
        return lines;
    }

private:
    // A line of blanks alone is nothing to the reader, and a writer may drop it.
    Lines WithoutBlankLines(Lines lines) const
    {
        std::erase_if(lines, [&](const std::string& line) { return ProfileTrimmed(line, blanks_).empty(); });
        return lines;
    }

    // Where to look for the Video section written: from the file's start, or its last Video.
    std::size_t WrittenFrom(const Lines& lines) const
    {
        std::string_view name;
        for (std::size_t i = lines.size(); lastVideo_ && i-- > 0;) {
            if (IsHeader(lines[i], name) && IsVideo(name))
                return i;
        }
        return 0;
    }

    bool SameName(std::string_view name, std::string_view ascii) const
    {
        return foldsCapitals_ ? SameByCapitals(name, ascii) : SameProfileName(name, ascii);
    }
    bool IsVideo(std::string_view name) const { return SameName(name, kVideoSection); }

    // A line of this key, as a platform that ends a line at a NUL may read it too.
    bool IsKeyLine(std::string_view line, std::string_view key) const
    {
        return SameName(ProfileTrimmed(UpToNul(line.substr(0, line.find('='))), blanks_), key);
    }

    // A key line's value as the key reader gives it: trimmed, out of matching quotes.
    std::string_view ValueOf(std::string_view line) const
    {
        line = nulEndsLine_ ? UpToNul(line) : line;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return {};
        std::string_view value = ProfileTrimmed(line.substr(equals + 1), blanks_);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }

    ProfileBlanks blanks_;
    bool nulEndsLine_;
    bool foldsCapitals_;
    bool lastVideo_;
};

// Every line of the old file stands in the new one, in order, the two keys' lines aside as this
// reading of the headers finds them.
bool LinesKeptUnderReading(const Lines& before, const Lines& after, const RawReading& reading, const SaveEvidence&)
{
    return InOrderWithin(reading.FileWithoutTheVideoKeyLines(after), reading.FileWithoutTheVideoKeyLines(before));
}

// Every line of the new file is one of the old file's, in order, under this reading of the headers,
// but the lines the writes put in the Video written, and a Video header last where the old file had
// none, which the first write added.
bool AddsNothingUnderReading(const Lines& before, const Lines& after, const RawReading& reading, const SaveEvidence& save)
{
    Lines added = reading.FileWithoutTheNewKeyLines(after, save.widthRead, save.heightRead);
    if (!added.empty() && reading.IsVideoHeader(added.back()) &&
        std::none_of(before.begin(), before.end(), [&](const std::string& line) { return reading.IsVideoHeader(line); }))
        added.pop_back();
    return InOrderWithin(reading.FileWithoutTheNewKeyLines(before, {}, {}), added);
}

// The two files, each decoded once, and what the rules read of them as the next read takes them.
struct Decoded {
    explicit Decoded(const SaveEvidence& save, ProfileOddByte odd = ProfileOddByte::ReadAsAUnit)
        : before(DecodedProfileFile(save.before, save.mark, odd)), after(DecodedProfileFile(save.after, save.mark, odd)),
          beforeAsRead(ProfileSections(before.text, ProfileParse::AsRead)), rounds(save.rounds)
    {
    }

    // The old file after as many rewrites as the platform made, and the new one as its last round
    // wrote them (as the next read takes them, where there was none): read once for the judges
    // that compare them.
    struct Rounds {
        std::vector<ProfileSection> before, after;
    };
    const Rounds& ThroughTheRounds() const
    {
        if (!rounds_) {
            rounds_.emplace();
            rounds_->before = rounds == 0 ? beforeAsRead : ProfileSections(ProfileRewritten(before.text, rounds), ProfileParse::AsWritten);
            rounds_->after = ProfileSections(after.text, rounds == 0 ? ProfileParse::AsRead : ProfileParse::AsWritten);
        }
        return *rounds_;
    }

    ProfileText before, after;
    std::vector<ProfileSection> beforeAsRead;
    int rounds;

private:
    mutable std::optional<Rounds> rounds_;
};

bool RulesReadAsThePlatform(const SaveEvidence& save, const Decoded& files)
{
    return save.rewritesWholeFile && NamesAndVideoAsTheReaderGave(files.beforeAsRead, save.readBefore, files.before.ansi);
}

bool LinesKeptThroughRewrites(const Decoded& files)
{
    const Decoded::Rounds& rounds = files.ThroughTheRounds();
    return SectionLinesKept(files.beforeAsRead, rounds.before, rounds.after);
}

bool EntriesKeptThroughRewrites(const Decoded& files)
{
    return SectionEntriesKept(files.beforeAsRead, ProfileSections(files.after.text, ProfileParse::AsRead));
}

Lines LinesOf(std::string_view text)
{
    const std::vector<std::string_view> lines = ProfileLines(text);
    return Lines(lines.begin(), lines.end());
}

// Whether `holds` holds under a reading of the file edited in place, as a writer that rewrites
// whole files left it, or, on Windows, under some reading that finds the section names its reader
// gave before, and the new values in the Video it takes for the one written.
bool UnderAReading(const SaveEvidence& save, const Decoded& files,                    bool (*holds)(const Lines&, const Lines&, const RawReading&, const SaveEvidence&))
{
    const Lines before = LinesOf(files.before.text), after = LinesOf(files.after.text);
    if (save.rewritesWholeFile)
        return holds(before, after, RawReading(ProfileBlanks::Wine, false), save);
    // Which blanks Windows trims beyond those recorded, whether a NUL ends what it reads of a line,
    // whether letters beyond ASCII fold (`V\u0131deo` the first Video), and which of two Video
    // sections a write changes, is not known: a reading counts where it finds the section names
    // Windows' reader gave, and the new values in the Video it takes for the one written. Where
    // Windows trims no more than a reading, that reading's key lines come no later than those
    // Windows wrote, so a cut cannot take them alone.
    for (const bool lastVideo : {false, true}) {
        for (const bool foldsCapitals : {false, true}) {
            if (foldsCapitals && files.before.ansi)
                break; // no letter of a single-byte code page has an ASCII capital but ASCII letters
            for (const ProfileBlanks blanks : {ProfileBlanks::WindowsRecorded, ProfileBlanks::Wine}) {
                for (const bool nulEndsLine : {false, true}) {
                    const RawReading reading(blanks, nulEndsLine, foldsCapitals, lastVideo);
                    if (reading.FindsTheSections(before, save.readBefore.sectionNames, files.before.ansi) &&
                        reading.VideoHolds(after, kWidthKey, save.widthRead) &&
                        reading.VideoHolds(after, kHeightKey, save.heightRead) && holds(before, after, reading, save))
                        return true;
                }
            }
        }
    }
    return false;
}

bool LinesKeptInPlace(const SaveEvidence& save, const Decoded& files)
{
    return UnderAReading(save, files, LinesKeptUnderReading);
}

bool NothingAddedInPlace(const SaveEvidence& save, const Decoded& files)
{
    // A whole file rewritten that the rules cannot read as the platform did (a UTF-16 file taken
    // byte by byte) cannot show which lines the writes put in: there the readers' answers judge.
    return save.rewritesWholeFile || UnderAReading(save, files, AddsNothingUnderReading);
}

} // namespace

bool ReadsTheNewValues(const SaveEvidence& save, ScreenSize size)
{
    if (!save.rewritesWholeFile)
        return save.widthRead == size.width && save.heightRead == size.height;
    const Lines& video = save.readAfter.videoEntries;
    return FirstEntryHolds(video, kWidthKey, size.width) && FirstEntryHolds(video, kHeightKey, size.height);
}

bool StillReadsWhatItRead(const SaveEvidence& save)
{
    if (!InOrderWithin(save.readAfter.sectionNames, save.readBefore.sectionNames, AlikeButForBlanks))
        return false;
    // Which entries are the two keys' depends on the blanks: where Windows' beyond those recorded
    // are not known, either reading may name them.
    for (const ProfileBlanks blanks : {ProfileBlanks::Wine, ProfileBlanks::WindowsRecorded}) {
        if (InOrderWithin(SectionWithoutTheTwoKeys(save.readAfter.videoEntries, blanks),
                          SectionWithoutTheTwoKeys(save.readBefore.videoEntries, blanks), AlikeButForBlanks))
            return true;
        if (save.rewritesWholeFile)
            return false;
    }
    return false;
}

bool RulesReadAsThePlatform(const SaveEvidence& save)
{
    return RulesReadAsThePlatform(save, Decoded(save));
}

bool LinesKeptThroughRewrites(const SaveEvidence& save)
{
    return LinesKeptThroughRewrites(Decoded(save));
}

bool EntriesKeptThroughRewrites(const SaveEvidence& save)
{
    return EntriesKeptThroughRewrites(Decoded(save));
}

bool LinesKeptInPlace(const SaveEvidence& save)
{
    return LinesKeptInPlace(save, Decoded(save));
}

bool NothingAddedInPlace(const SaveEvidence& save)
{
    return NothingAddedInPlace(save, Decoded(save));
}

bool SaveLostNothing(const SaveEvidence& save, ScreenSize size)
{
    if (!ReadsTheNewValues(save, size) || !StillReadsWhatItRead(save))
        return false;
    const Decoded files(save);
    if (!RulesReadAsThePlatform(save, files)) {
        if (!LinesKeptInPlace(save, files) || !NothingAddedInPlace(save, files))
            return false;
        // Whether Windows reads the odd last byte of a UTF-16 file is not known: where the new
        // file ends in one (a cut inside a character leaves one), the lines must hold read
        // without it too.
        if (save.rewritesWholeFile || !OddUtf16File(save.after, save.mark))
            return true;
        const Decoded unread(save, ProfileOddByte::Unread);
        return LinesKeptInPlace(save, unread) && NothingAddedInPlace(save, unread);
    }
    return LinesKeptThroughRewrites(files) && EntriesKeptThroughRewrites(files);
}

} // namespace resolution
