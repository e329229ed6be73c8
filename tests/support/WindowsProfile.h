// Windows' profile functions, modelled by the tests' own code from what conformance tests that pass
// on Windows record (docs/windows-profile.md names the source of each behaviour). Where no source
// settles a behaviour, WindowsVariant names the choices and AllWindowsVariants gives them crossed
// (every pair of choices meets in some variant), so that a test can hold the program to each.
//
// What the sources record, and the model does:
// - a write edits the file in place: every line but the key's stays byte for byte, NULs included;
//   the key's line keeps its place and the file's spelling of the key, and gets CRLF where it had
//   no line end; a new key goes after the section's last key (before comments that end the
//   section), a new section at the end of the file, after a CRLF where the file had no final line
//   end (a UTF-16 mark alone counts as text there); new lines end in CRLF; the section and key
//   given lose their leading and trailing spaces, the value is written as given; a missing file
//   is created;
// - reading: lines end at CR, LF or CRLF; a header is '[' after blanks, its name running to the
//   first ']' or the line's end (what follows is ignored); ';' after blanks starts a comment;
//   blanks are trimmed round names and values; a value in matching quotes loses them; keys before
//   the first header belong to no section; the first section and the first key of a name are
//   read, every header is listed; names are compared without letter case (ASCII letters; the
//   others a variant);
//   GetPrivateProfileString gives a value's length modulo 65536, and its fallback without
//   trailing spaces;
// - encodings: a UTF-16LE mark makes the file UTF-16 for reading and writing; any other file,
//   a UTF-8 or UTF-16BE mark included, is read and written byte by byte in the ANSI code page
//   (Latin-1 here, as any single-byte one would do; '?' for what it cannot hold);
// - no copy of a file is kept: every call reads the disk; the flush answers TRUE (as Wine's tests
//   record it; Microsoft's page says zero).
//
// Every call counts as one operation of MemoryFiles: failing, it acts as an unreadable file or a
// refused write; falling short, a list comes back halved. A write then goes through MemoryFiles'
// own operations (open, truncate, write), whose write errors go unread.
#pragma once

#include "MemoryFiles.h"
#include "TextRules.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A write over `  ScreenWidth = 800`: the line becomes `ScreenWidth=1024` (the file's spelling of
// the key; the indent and the blanks round '=' gone), or only the value is replaced (indent, key
// and the blanks round '=' kept: `  ScreenWidth = 1024`).
enum class WindowsWrite { WholeLine, ValueOnly };
// What GetPrivateProfileSection gives for `  ScreenWidth = 800 `: `ScreenWidth=800`, the line as it
// stands, or trimmed but for the key's indent (`  ScreenWidth=800`).
enum class WindowsEntries { Trimmed, AsTheLineStands, WithIndent };
// The end of a rewritten key line where it is a lone LF or CR: kept, or made CRLF.
enum class WindowsLineEnd { Kept, Crlf };
// A write of the value the key's line already holds: the file untouched, or the line rewritten.
enum class WindowsSameValue { Untouched, Rewritten };
// Blanks: space, tab and vertical tab are recorded; form feed and 0x1A (DOS' end-of-file mark)
// may be blanks too.
enum class WindowsBlanks { SpaceTabVt, AlsoFormFeedAndEof };
// A line without '=' such as `ScreenWidth` (listed as an entry either way): no key, so a write adds
// `ScreenWidth=...` after the last key; or the key, with an empty value, whose line a write
// rewrites.
enum class WindowsBareKey { NotAKey, IsTheKey };
// A NUL in a line, when read: a character like any other, or the end of what is read of the line.
enum class WindowsNul { Kept, EndsLine };
// Letter case in names: ASCII letters fold alone, or every letter folds by its capital, so that
// `ı` is `I` and `ſ` is `S` (`Vıdeo` is `Video`, `ſcreenWidth` is `ScreenWidth`).
enum class WindowsFolding { Ascii, Capitals };
// The section a write goes to where several have its name: the first (the one the readers read),
// or the last.
enum class WindowsWrittenSection { First, Last };
// Blank lines and lines without '=' that are not keys, in a section a write changes: kept as every
// other line, or dropped by the write.
enum class WindowsLooseLines { Kept, DroppedFromTheSectionWritten };
// A value in matching quotes, in GetPrivateProfileSection's entries: kept as it stands, or without
// its quotes as GetPrivateProfileString gives it.
enum class WindowsEntryQuotes { Kept, Dropped };
// The last byte of a UTF-16 file of odd length: kept as it is and not read; dropped (read and
// written as whole units only); or read as a unit with a zero byte beyond the file, and written
// as that unit.
enum class WindowsOddByte { KeptUnread, Dropped, ReadAsAUnit };

struct WindowsVariant {
    WindowsWrite write = WindowsWrite::WholeLine;
    WindowsEntries entries = WindowsEntries::Trimmed;
    WindowsLineEnd lineEnd = WindowsLineEnd::Kept;
    WindowsSameValue sameValue = WindowsSameValue::Untouched;
    WindowsBlanks blanks = WindowsBlanks::SpaceTabVt;
    WindowsBareKey bareKey = WindowsBareKey::NotAKey;
    WindowsNul nul = WindowsNul::Kept;
    WindowsFolding folding = WindowsFolding::Ascii;
    WindowsWrittenSection writtenSection = WindowsWrittenSection::First;
    WindowsLooseLines looseLines = WindowsLooseLines::Kept;
    WindowsEntryQuotes entryQuotes = WindowsEntryQuotes::Kept;
    WindowsOddByte oddByte = WindowsOddByte::KeptUnread;

    // Letters, digits and '_' only, so that it can name a test. The later points are named only
    // where not the first choice, so the names of the full combinations stay as records keep them.
    std::string Name() const
    {
        std::string name = write == WindowsWrite::WholeLine ? "WholeLine" : "ValueOnly";
        name += entries == WindowsEntries::Trimmed           ? "_Trimmed"
                : entries == WindowsEntries::AsTheLineStands ? "_AsTheLineStands"
                                                             : "_WithIndent";
        name += lineEnd == WindowsLineEnd::Kept ? "_EndKept" : "_EndCrlf";
        name += sameValue == WindowsSameValue::Untouched ? "_SameUntouched" : "_SameRewritten";
        name += blanks == WindowsBlanks::SpaceTabVt ? "_BlanksSpTabVt" : "_BlanksAlsoFfEof";
        name += bareKey == WindowsBareKey::NotAKey ? "_BareNotKey" : "_BareIsKey";
        name += nul == WindowsNul::Kept ? "_NulKept" : "_NulEndsLine";
        if (folding == WindowsFolding::Capitals)
            name += "_FoldsCapitals";
        if (writtenSection == WindowsWrittenSection::Last)
            name += "_WritesLastSection";
        if (looseLines == WindowsLooseLines::DroppedFromTheSectionWritten)
            name += "_DropsLooseLines";
        if (entryQuotes == WindowsEntryQuotes::Dropped)
            name += "_EntriesUnquoted";
        name += oddByte == WindowsOddByte::KeptUnread ? "" : oddByte == WindowsOddByte::Dropped ? "_OddByteDropped" : "_OddByteRead";
        return name;
    }

    // Each open point as its choice's index, and how many choices it has, in the order above: for
    // a test of which choices meet.
    static constexpr int kPoints = 12;
    static constexpr int kChoices[kPoints] = {2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3};
    int Choice(int point) const
    {
        const int choices[kPoints] = {int(write),          int(entries),        int(lineEnd),    int(sameValue),
                                      int(blanks),         int(bareKey),        int(nul),        int(folding),
                                      int(writtenSection), int(looseLines),     int(entryQuotes), int(oddByte)};
        return choices[point];
    }
    static WindowsVariant Of(const int (&choice)[kPoints])
    {
        return {WindowsWrite(choice[0]),          WindowsEntries(choice[1]),     WindowsLineEnd(choice[2]),
                WindowsSameValue(choice[3]),      WindowsBlanks(choice[4]),      WindowsBareKey(choice[5]),
                WindowsNul(choice[6]),            WindowsFolding(choice[7]),     WindowsWrittenSection(choice[8]),
                WindowsLooseLines(choice[9]),     WindowsEntryQuotes(choice[10]), WindowsOddByte(choice[11])};
    }
};

namespace windows_variants {

// Whether the variants hold every pair of choices of two points, and the pairs they lack.
inline std::vector<std::array<int, 4>> PairsLacking(const std::vector<WindowsVariant>& variants)
{
    std::vector<std::array<int, 4>> lacking;
    for (int p = 0; p < WindowsVariant::kPoints; ++p)
        for (int q = p + 1; q < WindowsVariant::kPoints; ++q)
            for (int a = 0; a < WindowsVariant::kChoices[p]; ++a)
                for (int b = 0; b < WindowsVariant::kChoices[q]; ++b) {
                    const bool met = std::any_of(variants.begin(), variants.end(), [&](const WindowsVariant& v) {
                        return v.Choice(p) == a && v.Choice(q) == b;
                    });
                    if (!met)
                        lacking.push_back({p, a, q, b});
                }
    return lacking;
}

// Variants, built one at a time, that meet each pair the given ones lack (each new one takes the
// first pair still lacking, then for every other point the choice that meets most pairs still
// lacking); then each of them that no pair needs is left out again.
inline std::vector<WindowsVariant> Covering(const std::vector<WindowsVariant>& given)
{
    std::vector<std::array<int, 4>> lacking = PairsLacking(given);
    std::vector<WindowsVariant> added;
    while (!lacking.empty()) {
        int choice[WindowsVariant::kPoints];
        std::fill(std::begin(choice), std::end(choice), -1);
        choice[lacking.front()[0]] = lacking.front()[1];
        choice[lacking.front()[2]] = lacking.front()[3];
        for (int p = 0; p < WindowsVariant::kPoints; ++p) {
            if (choice[p] >= 0)
                continue;
            int best = 0, bestMet = -1;
            for (int a = 0; a < WindowsVariant::kChoices[p]; ++a) {
                const auto met = std::count_if(lacking.begin(), lacking.end(), [&](const std::array<int, 4>& pair) {
                    return (pair[0] == p && pair[1] == a && choice[pair[2]] == pair[3]) ||
                           (pair[2] == p && pair[3] == a && choice[pair[0]] == pair[1]);
                });
                if (met > bestMet)
                    best = a, bestMet = static_cast<int>(met);
            }
            choice[p] = best;
        }
        const WindowsVariant variant = WindowsVariant::Of(choice);
        added.push_back(variant);
        std::erase_if(lacking, [&](const std::array<int, 4>& pair) {
            return variant.Choice(pair[0]) == pair[1] && variant.Choice(pair[2]) == pair[3];
        });
    }
    for (std::size_t i = added.size(); i-- > 0;) {
        std::vector<WindowsVariant> all = given;
        all.insert(all.end(), added.begin(), added.end());
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(given.size() + i));
        if (PairsLacking(all).empty())
            added.erase(added.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return added;
}

} // namespace windows_variants

// Every combination of the first seven open points, the later ones at their first choice (records
// name these); then variants that meet every pair of choices of any two points, the later ones'
// included. The later points each change the file or what is read in a way of its own, so pairs
// are enough: eight more two-way points crossed in full would multiply the variants by 256.
inline const std::vector<WindowsVariant>& AllWindowsVariants()
{
    static const std::vector<WindowsVariant> all = [] {
        std::vector<WindowsVariant> variants;
        for (const WindowsWrite write : {WindowsWrite::WholeLine, WindowsWrite::ValueOnly})
            for (const WindowsEntries entries :
                 {WindowsEntries::Trimmed, WindowsEntries::AsTheLineStands, WindowsEntries::WithIndent})
                for (const WindowsLineEnd lineEnd : {WindowsLineEnd::Kept, WindowsLineEnd::Crlf})
                    for (const WindowsSameValue same : {WindowsSameValue::Untouched, WindowsSameValue::Rewritten})
                        for (const WindowsBlanks blanks : {WindowsBlanks::SpaceTabVt, WindowsBlanks::AlsoFormFeedAndEof})
                            for (const WindowsBareKey bare : {WindowsBareKey::NotAKey, WindowsBareKey::IsTheKey})
                                for (const WindowsNul nul : {WindowsNul::Kept, WindowsNul::EndsLine})
                                    variants.push_back({write, entries, lineEnd, same, blanks, bare, nul});
        const std::vector<WindowsVariant> covering = windows_variants::Covering(variants);
        variants.insert(variants.end(), covering.begin(), covering.end());
        return variants;
    }();
    return all;
}

class WindowsProfile : public ProfileFunctions {
public:
    explicit WindowsProfile(MemoryFiles& files, WindowsVariant variant = {}) : files_(files), variant_(variant) {}

    // A full disk: every later write keeps only the first `bytes` bytes of the file it writes and
    // still reports success (nullopt: writes are whole).
    void CutWritesAt(std::optional<std::size_t> bytes) { cut_ = bytes; }

    // What WritePrivateProfileString(NULL, NULL, NULL, file) returns. There is no copy to drop.
    bool FlushAnswer(const std::string&)
    {
        files_.Next();
        return true;
    }

    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& fileName) override
    {
        if (files_.Next() == Fault::Fail)
            return false;
        Text text = Load(fileName).value_or(Text{});
        std::u16string& units = text.units;
        const std::u16string sectionName = WithoutSpaces(rules::Utf16(section));
        const std::u16string keyName = WithoutSpaces(rules::Utf16(key));
        const std::u16string newValue = rules::Utf16(value);
        std::vector<Line> lines = Parse(units);

        const std::size_t header = FindSection(lines, sectionName, variant_.writtenSection);
        if (header == kNone) {
            if ((!text.mark.empty() || !units.empty()) && !EndsWithLineEnd(units))
                units += u"\r\n";
            units += u"[" + sectionName + u"]\r\n" + keyName + u"=" + newValue + u"\r\n";
            return Put(fileName, text);
        }
        std::size_t at = KeyIn(lines, header, keyName);
        if (at != kNone && variant_.sameValue == WindowsSameValue::Untouched && lines[at].value == newValue)
            return true;
        if (variant_.looseLines == WindowsLooseLines::DroppedFromTheSectionWritten) {
            DropLooseLines(units, lines, header);
            lines = Parse(units);
            at = KeyIn(lines, header, keyName);
        }
        if (at != kNone) {
            Rewrite(text, lines[at], newValue);
            return Put(fileName, text);
        }
        std::size_t after = header; // the line a new key goes after: the section's last key
        for (std::size_t i = header + 1; i < lines.size() && !IsHeader(lines[i]); ++i) {
            if (IsKey(lines[i]))
                after = i;
        }
        const Line& last = lines[after];
        units.insert(last.end, (last.end == last.textEnd ? u"\r\n" : u"") + keyName + u"=" + newValue + u"\r\n");
        return Put(fileName, text);
    }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback,
                           const std::string& fileName) override
    {
        std::u16string answer = rules::Utf16(fallback);
        answer.erase(answer.find_last_not_of(u' ') + 1);
        if (const std::optional<Text> text = Readable(fileName)) {
            const std::vector<Line> lines = Parse(text->units);
            const std::size_t header = FindSection(lines, WithoutSpaces(rules::Utf16(section)));
            const std::u16string keyName = WithoutSpaces(rules::Utf16(key));
            for (std::size_t i = header + 1; header != kNone && i < lines.size() && !IsHeader(lines[i]); ++i) {
                if (IsKey(lines[i]) && Same(lines[i].name, keyName)) {
                    answer = Unquoted(lines[i].value.value_or(u""));
                    answer.resize(answer.size() % 65536);
                    break;
                }
            }
        }
        return rules::Utf8(answer);
    }

    std::vector<std::string> SectionNames(const std::string& fileName) override
    {
        std::vector<std::u16string> names;
        if (const std::optional<Text> text = Readable(fileName)) {
            for (const Line& line : Parse(text->units)) {
                if (line.kind == Kind::Header)
                    names.push_back(line.name);
            }
        }
        return Halved(AsListed(names));
    }

    std::vector<std::string> SectionLines(const std::string& section, const std::string& fileName) override
    {
        std::vector<std::u16string> entries;
        if (const std::optional<Text> text = Readable(fileName)) {
            const std::vector<Line> lines = Parse(text->units);
            const std::size_t header = FindSection(lines, WithoutSpaces(rules::Utf16(section)));
            for (std::size_t i = header + 1; header != kNone && i < lines.size() && !IsHeader(lines[i]); ++i) {
                const Line& line = lines[i];
                if (line.kind != Kind::Entry)
                    continue;
                const std::u16string trimmed =
                    !line.value                                         ? line.name
                    : variant_.entryQuotes == WindowsEntryQuotes::Kept ? line.name + u"=" + *line.value
                                                                        : line.name + u"=" + Unquoted(*line.value);
                const std::u16string_view read(text->units.data() + line.start, line.readEnd - line.start);
                switch (variant_.entries) {
                case WindowsEntries::Trimmed:
                    entries.push_back(trimmed);
                    break;
                case WindowsEntries::AsTheLineStands:
                    entries.emplace_back(read);
                    break;
                case WindowsEntries::WithIndent:
                    entries.push_back(std::u16string(read.substr(0, line.lead)) + trimmed);
                    break;
                }
            }
        }
        return Halved(AsListed(entries));
    }

    void Flush(const std::string& fileName) override { FlushAnswer(fileName); }
    bool ReadsUtf8Mark() const override { return false; }
    bool RewritesWholeFile() const override { return false; }

protected:
    MemoryFiles& files_;

private:
    static constexpr std::size_t kNone = std::u16string::npos;

    // A file as the functions see it: a UTF-16LE mark, or none and every byte a character.
    struct Text {
        std::string mark;
        std::u16string units;
        std::string oddByte; // the last byte of a UTF-16 file of odd length, kept and not read
    };

    enum class Kind { Blank, Header, Comment, Entry };
    struct Line {
        std::size_t start = 0, textEnd = 0, end = 0; // the text is [start, textEnd), its line end [textEnd, end)
        Kind kind = Kind::Blank;
        std::size_t readEnd = 0;              // what is read of the text ends here: at textEnd, or at a NUL
        std::size_t lead = 0;                 // the blanks before the first character read
        std::u16string name;                  // a header's or an entry's, trimmed
        std::optional<std::u16string> value;  // trimmed; none without '='
        std::size_t valueAt = 0;              // where the value starts, from `start`
    };

    bool Blank(char16_t c) const
    {
        return rules::IsIn(rules::kWindowsBlanks, c) ||
               (variant_.blanks == WindowsBlanks::AlsoFormFeedAndEof && rules::IsIn(rules::kWindowsOpenBlanks, c));
    }
    std::u16string TrimEnd(std::u16string_view text) const
    {
        while (!text.empty() && Blank(text.back()))
            text.remove_suffix(1);
        return std::u16string(text);
    }
    static std::u16string WithoutSpaces(std::u16string text)
    {
        text.erase(0, std::min(text.find_first_not_of(u' '), text.size()));
        text.erase(text.find_last_not_of(u' ') + 1);
        return text;
    }
    bool Same(std::u16string_view a, std::u16string_view b) const
    {
        if (variant_.folding == WindowsFolding::Ascii)
            return rules::SameName(a, b);
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](char16_t x, char16_t y) { return Capital(x) == Capital(y); });
    }
    // A letter's capital: ASCII and Latin-1 letters, and the two whose capital is an ASCII letter.
    static char16_t Capital(char16_t c)
    {
        if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            return static_cast<char16_t>(c - 0x20);
        return c == 0xFF ? char16_t(0x178) : c == 0x131 ? u'I' : c == 0x17F ? u'S' : c;
    }
    static std::u16string Unquoted(const std::u16string& value)
    {
        const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
                            value.back() == value.front();
        return quoted ? value.substr(1, value.size() - 2) : value;
    }
    static bool EndsWithLineEnd(const std::u16string& units)
    {
        return !units.empty() && (units.back() == u'\r' || units.back() == u'\n');
    }
    static bool IsHeader(const Line& line) { return line.kind == Kind::Header; }
    bool IsKey(const Line& line) const
    {
        return line.kind == Kind::Entry && (line.value || variant_.bareKey == WindowsBareKey::IsTheKey);
    }

    std::vector<Line> Parse(const std::u16string& units) const
    {
        std::vector<Line> lines;
        for (std::size_t at = 0; at < units.size();) {
            Line line;
            line.start = at;
            while (at < units.size() && units[at] != u'\r' && units[at] != u'\n')
                ++at;
            line.textEnd = at;
            if (at < units.size())
                at += units[at] == u'\r' && at + 1 < units.size() && units[at + 1] == u'\n' ? 2 : 1;
            line.end = at;

            std::u16string_view read(units.data() + line.start, line.textEnd - line.start);
            if (variant_.nul == WindowsNul::EndsLine)
                read = read.substr(0, read.find(u'\0'));
            line.readEnd = line.start + read.size();
            while (line.lead < read.size() && Blank(read[line.lead]))
                ++line.lead;
            if (line.lead == read.size()) {
                line.kind = Kind::Blank;
            } else if (read[line.lead] == u'[') {
                line.kind = Kind::Header;
                std::u16string_view name = read.substr(line.lead + 1);
                name = name.substr(0, name.find(u']'));
                while (!name.empty() && Blank(name.front()))
                    name.remove_prefix(1);
                line.name = TrimEnd(name);
            } else if (read[line.lead] == u';') {
                line.kind = Kind::Comment;
            } else {
                line.kind = Kind::Entry;
                const std::size_t equals = read.find(u'=', line.lead);
                line.name = TrimEnd(read.substr(line.lead, equals == kNone ? kNone : equals - line.lead));
                if (equals != kNone) {
                    line.valueAt = equals + 1;
                    while (line.valueAt < read.size() && Blank(read[line.valueAt]))
                        ++line.valueAt;
                    line.value = TrimEnd(read.substr(line.valueAt));
                }
            }
            lines.push_back(std::move(line));
        }
        return lines;
    }

    std::size_t FindSection(const std::vector<Line>& lines, std::u16string_view name,
                            WindowsWrittenSection which = WindowsWrittenSection::First) const
    {
        std::size_t found = kNone;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == Kind::Header && Same(lines[i].name, name)) {
                found = i;
                if (which == WindowsWrittenSection::First)
                    break;
            }
        }
        return found;
    }

    void Rewrite(Text& text, const Line& line, const std::u16string& newValue) const
    {
        std::u16string& units = text.units;
        std::u16string newLine;
        if (variant_.write == WindowsWrite::WholeLine)
            newLine = line.name + u"=" + newValue;
        else if (line.value)
            newLine = units.substr(line.start, line.valueAt) + newValue;
        else
            newLine = units.substr(line.start, line.lead + line.name.size()) + u"=" + newValue;
        const bool crlf = line.end == line.textEnd || variant_.lineEnd == WindowsLineEnd::Crlf;
        newLine += crlf ? u"\r\n" : units.substr(line.textEnd, line.end - line.textEnd);
        units.replace(line.start, line.end - line.start, newLine);
    }

    // The section's first line of the key, or none.
    std::size_t KeyIn(const std::vector<Line>& lines, std::size_t header, std::u16string_view keyName) const
    {
        for (std::size_t i = header + 1; i < lines.size() && !IsHeader(lines[i]); ++i) {
            if (IsKey(lines[i]) && Same(lines[i].name, keyName))
                return i;
        }
        return kNone;
    }

    // The section's blank lines and its lines without '=' that are not keys, gone.
    void DropLooseLines(std::u16string& units, const std::vector<Line>& lines, std::size_t header) const
    {
        std::size_t end = header + 1;
        while (end < lines.size() && !IsHeader(lines[end]))
            ++end;
        for (std::size_t i = end; i-- > header + 1;) {
            if (lines[i].kind == Kind::Blank || (lines[i].kind == Kind::Entry && !IsKey(lines[i])))
                units.erase(lines[i].start, lines[i].end - lines[i].start);
        }
    }

    std::optional<Text> Load(const std::string& fileName) const
    {
        const auto found = files_.files.find(fileName);
        if (found == files_.files.end())
            return std::nullopt;
        const std::string_view bytes = found->second;
        Text text;
        if (bytes.starts_with(rules::kUtf16LeMark)) {
            text.mark = rules::kUtf16LeMark;
            const std::string_view units = bytes.substr(text.mark.size());
            text.units = rules::Utf16Units(units);
            text.oddByte = units.substr(units.size() - units.size() % 2);
            if (variant_.oddByte == WindowsOddByte::Dropped)
                text.oddByte.clear();
            if (variant_.oddByte == WindowsOddByte::ReadAsAUnit && !text.oddByte.empty()) {
                text.units += rules::Latin1Units(text.oddByte);
                text.oddByte.clear();
            }
        } else {
            text.units = rules::Latin1Units(bytes);
        }
        return text;
    }

    bool Put(const std::string& fileName, const Text& text)
    {
        std::string bytes =
            text.mark + (text.mark.empty() ? rules::Latin1Bytes(text.units) : rules::Utf16Bytes(text.units)) + text.oddByte;
        if (cut_ && bytes.size() > *cut_)
            bytes.resize(*cut_);
        std::unique_ptr<FileSystem::File> file;
        if (files_.OpenForWriting(fileName, file) != FileSystem::Opened::Yes)
            return false;
        file->Truncate();
        std::size_t done = 0;
        file->Write(bytes.data(), bytes.size(), done); // its answer goes unread, as on a full disk
        return true;
    }

    // The file for a read, or nothing when the read fails or there is no file.
    std::optional<Text> Readable(const std::string& fileName)
    {
        fault_ = files_.Next();
        return fault_ == Fault::Fail ? std::nullopt : Load(fileName);
    }

    // A list as the caller takes it from the buffer the function fills: each string ends at a NUL
    // and an empty one ends the list, so a NUL inside a string splits it.
    static std::vector<std::string> AsListed(const std::vector<std::u16string>& strings)
    {
        std::u16string buffer;
        for (const std::u16string& s : strings)
            buffer.append(s).push_back(u'\0');
        buffer.push_back(u'\0');
        std::vector<std::string> listed;
        for (std::size_t at = 0; buffer[at] != u'\0';) {
            const std::size_t end = buffer.find(u'\0', at);
            listed.push_back(rules::Utf8(std::u16string_view(buffer).substr(at, end - at)));
            at = end + 1;
        }
        return listed;
    }

    std::vector<std::string> Halved(std::vector<std::string> list) const
    {
        if (fault_ == Fault::Short)
            list.resize(list.size() / 2);
        return list;
    }

    WindowsVariant variant_;
    std::optional<std::size_t> cut_;
    Fault fault_ = Fault::None;
};
