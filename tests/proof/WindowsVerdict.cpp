#include "WindowsVerdict.h"

#include "FileGenerator.h"
#include "TextRules.h"
#include "Shown.h"

#include <algorithm>
#include <string_view>
#include <tuple>

namespace proof {

std::vector<std::u16string> WindowsLinesOf(const std::optional<std::string>& bytes)
{
    return VerdictLines(bytes, MarksRead::Windows);
}

namespace {

// Whether a line or an entry is one of this key's, as Windows reads it: its text up to '=' and up
// to a NUL, trimmed (where a NUL ends what is read of a line, `ScreenWidth \0=800` is the key
// without a value).
bool WindowsKeyIs(std::u16string_view line, std::u16string_view key)
{
    line = line.substr(0, line.find(u'='));
    return rules::SameName<char16_t>(rules::WineTrimmed(line.substr(0, line.find(u'\0'))), key);
}

bool WindowsNamesVideo(std::u16string_view name) { return rules::SameName<char16_t>(rules::WineTrimmed(name), u"Video"); }

// A section Video where every letter folds by its capital (`v\u0131deo`), and the reader took it
// for Video: what it read by that name is what the section gave.
bool ReadAsVideoByCapitals(const std::string& name, const std::vector<std::string>& entries, const WindowsReading& read)
{
    std::u16string folded = rules::Utf16(name);
    for (char16_t& c : folded)
        c = c == u'\u0131' ? u'i' : c == u'\u017F' ? u's' : c;
    return WindowsNamesVideo(folded) && !entries.empty() && entries == read.video;
}

// `lost` without one each of `own`.
template <class Text>
std::vector<Text> Without(std::vector<Text> lost, const std::vector<Text>& own)
{
    for (const Text& text : own) {
        if (const auto found = std::find(lost.begin(), lost.end(), text); found != lost.end())
            lost.erase(found);
    }
    return lost;
}

using Lines = std::vector<std::u16string>;

// The lines of the writer's file that stood before its writes, by their place. The roomy writer's
// lines new to the file are those the old file lacks between what the two begin and end alike
// with; the cut writer's lines keep those marks as far as they begin as the roomy writer's do,
// and past that, its lines less the new ones yet unmet. So a new line written after an old line
// of the same text, and cut, is not taken for that old line gone.
Lines TheOldLinesWritten(const Lines& had, const Lines& roomy, const Lines& writer)
{
    std::size_t begin = 0, end = 0;
    while (begin < had.size() && begin < roomy.size() && had[begin] == roomy[begin])
        ++begin;
    while (end < had.size() - begin && end < roomy.size() - begin &&
           had[had.size() - 1 - end] == roomy[roomy.size() - 1 - end])
        ++end;
    std::map<std::u16string, int> old;
    for (std::size_t i = begin; i < had.size() - end; ++i)
        ++old[had[i]];
    std::vector<bool> isNew(roomy.size(), false);
    for (std::size_t i = begin; i < roomy.size() - end; ++i)
        isNew[i] = old[roomy[i]]-- <= 0;

    Lines written, newRest;
    std::size_t alike = 0;
    while (alike < writer.size() && alike < roomy.size() && writer[alike] == roomy[alike]) {
        if (!isNew[alike])
            written.push_back(writer[alike]);
        ++alike;
    }
    for (std::size_t i = alike; i < roomy.size(); ++i) {
        if (isNew[i])
            newRest.push_back(roomy[i]);
    }
    const Lines rest = Without(Lines(writer.begin() + static_cast<std::ptrdiff_t>(alike), writer.end()), newRest);
    written.insert(written.end(), rest.begin(), rest.end());
    return written;
}

struct Loss {
    std::string what;
    std::vector<std::u16string> lines;
};

// The lines of the file that are the write's own, one of each key: those the writer replaces
// where no write is cut short. So a later duplicate in [Video], or a key of the same name in a
// later section, is a line like any other.
std::vector<std::u16string> TheWritesOwnLines(const std::vector<std::u16string>& had,
                                              const std::vector<std::u16string>& roomy)
{
    std::vector<std::u16string> own;
    bool width = false, height = false;
    const auto take = [&](const std::u16string& line) {
        if (!width && WindowsKeyIs(line, u"ScreenWidth"))
            width = true, own.push_back(line);
        else if (!height && WindowsKeyIs(line, u"ScreenHeight"))
            height = true, own.push_back(line);
    };
    for (const std::u16string& line : Lacking(had, roomy))
        take(line);
    // A key whose value was already set is the write's own too where a cut write before it left
    // its line to be rewritten: its first line in the first [Video], by this test's rule.
    bool inVideo = false;
    for (const std::u16string& line : had) {
        if (line.front() == u'[') {
            if (inVideo)
                break;
            inVideo = WindowsNamesVideo(std::u16string_view(line).substr(1, line.find(u']') - 1));
        } else if (inVideo) {
            take(line);
        }
    }
    return own;
}

// What the model's reader no longer reads after the writer alone: a new value, a section, or an
// entry it gave before (one entry of each of the two keys in [Video] aside: the write replaced
// it); "" where nothing.
std::string WhatItsReaderLost(const WindowsObservation& o)
{
    for (const auto& [key, value, read] : {std::tuple{"ScreenWidth", o.width, o.readAfter.width},
                                           std::tuple{"ScreenHeight", o.height, o.readAfter.height}}) {
        if (read != value)
            return std::string("the new value of ") + key + ": its reader reads \"" + read + "\"";
    }
    const auto& before = o.readBefore.sections;
    auto after = o.readAfter.sections;
    if (after.size() == before.size() + 1 && rules::SameName<char>(after[after.size() - 2].first, "Video"))
        after.erase(after.end() - 2); // [Video] added at the end, before the entries named ""
    if (after.size() != before.size())
        return "the sections its reader lists: " + std::to_string(before.size()) + " before, " +
               std::to_string(after.size()) + " after";
    for (std::size_t i = 0; i < before.size(); ++i) {
        const auto& [name, entries] = before[i];
        if (after[i].first != name)
            return "the section [" + name + "]";
        std::vector<std::string> lost = Lacking(entries, after[i].second);
        if (WindowsNamesVideo(rules::Utf16(name)) || ReadAsVideoByCapitals(name, entries, o.readBefore)) { // as the reader finds it by that name
            // Which entry of each key the write replaced, the lines tell (TheWritesOwnLines);
            // where an entry is a name cut at a NUL, the entries cannot.
            lost = WithoutTheTwoReplaced(std::move(lost), [](const std::string& entry, std::u16string_view key) {
                return WindowsKeyIs(rules::Utf16(entry), key);
            });
        }
        if (!lost.empty())
            return "entries of [" + name + "]: \"" + Shown(lost.front(), 120) + "\"";
    }
    // [Video] as the program asks for it, by name: the list may not reach it.
    const std::vector<std::string> lost = WithoutTheTwoReplaced(
        Lacking(o.readBefore.video, o.readAfter.video),
        [](const std::string& entry, std::u16string_view key) { return WindowsKeyIs(rules::Utf16(entry), key); });
    if (!lost.empty())
        return "entries of [Video], read by its name: \"" + Shown(lost.front(), 120) + "\"";
    return "";
}

// What the model's writer alone lost: what its reader no longer reads, or a line of the file
// other than the write's own.
Loss WhatWindowsWriterLost(const WindowsObservation& o)
{
    Loss loss;
    const std::vector<std::u16string> had = WindowsLinesOf(o.before), roomy = WindowsLinesOf(o.roomyWriter);
    // What the writer wrote anew stands in for no line that was there before it.
    const std::vector<std::u16string> written = TheOldLinesWritten(had, roomy, WindowsLinesOf(o.writer));
    loss.lines = Without(Lacking(had, written), TheWritesOwnLines(had, roomy));
    loss.what = WhatItsReaderLost(o);
    if (loss.what.empty() && !loss.lines.empty())
        loss.what = "lines:" + ShownLines(loss.lines);
    return loss;
}

} // namespace

Verdict JudgeWindowsSave(const WindowsObservation& o)
{
    Verdict verdict;
    const Loss loss = WhatWindowsWriterLost(o);
    verdict.saved = !o.error;
    verdict.loss = loss.what;
    verdict.lostLines = loss.lines;
    verdict.demanded = !loss.what.empty();
    verdict.cut = o.writer != o.roomyWriter;
    if (!o.error) {
        if (o.program != o.writer)
            return Fault(verdict, "saved, but not as the model's writer saves it",
                         ":\n  program: " + ShownFile(o.program) + "\n  writer:  " + ShownFile(o.writer));
        if (!loss.what.empty())
            return Fault(verdict, "saved, though the model's writer lost something", ": " + loss.what);
        return verdict;
    }
    if (auto fault = RefusalFault(verdict, *o.error, o.path, o.program, o.before))
        return *fault;
    // Where a cut took only line ends or blanks, neither the reader nor the line rule sees a loss,
    // yet the file is not what the writer meant to write: the program, which sees only a file
    // shorter than its writes made it, may refuse it.
    // A UTF-16 file of odd length may be refused too: what Windows does with the odd byte is
    // recorded nowhere, and the model's guess (kept, and written after) decides nothing.
    const bool oddUtf16 = o.before && o.before->rfind(rules::kUtf16LeMark, 0) == 0 && o.before->size() % 2 == 1;
    if (loss.what.empty() && o.writer == o.roomyWriter && !oddUtf16)
        return Fault(verdict, "refused, though the model's writer lost nothing", ":\n  writer: " + ShownFile(o.writer));
    return verdict;
}

} // namespace proof
