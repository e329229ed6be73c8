#include "WindowsVerdict.h"

#include "FileGenerator.h"
#include "TextRules.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <tuple>

namespace proof {

namespace {

std::u16string Trim(std::u16string_view text) { return rules::WineTrimmed(text); }

} // namespace

std::vector<std::u16string> WindowsLinesOf(const std::optional<std::string>& bytes)
{
    return VerdictLines(bytes, MarksRead::Windows);
}

namespace {

template <class Text>
bool SameAscii(const Text& a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](auto x, char y) {
        return rules::AsciiLower(x) == rules::AsciiLower(static_cast<decltype(x)>(y));
    });
}

// Whether a line or an entry is one of this key's: its text up to '=' and up to a NUL, trimmed
// (where a NUL ends what is read of a line, `ScreenWidth \0=800` is the key without a value).
bool OfKey(std::u16string_view line, std::string_view key)
{
    line = line.substr(0, line.find(u'='));
    return SameAscii(Trim(line.substr(0, line.find(u'\0'))), key);
}

// The strings of `had` that `has` lacks, one for one.
template <class Text>
std::vector<Text> Lacking(const std::vector<Text>& had, const std::vector<Text>& has)
{
    std::map<Text, int> count;
    for (const Text& text : has)
        ++count[text];
    std::vector<Text> lacking;
    for (const Text& text : had) {
        if (count[text]-- <= 0)
            lacking.push_back(text);
    }
    return lacking;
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

struct Loss {
    std::string what;
    std::vector<std::u16string> lines;
};

// What the model's writer alone lost: a new value its reader does not read, an entry its reader
// gave before (one entry of each of the two keys in [Video] aside: the write replaces it), or a
// line of the file. The two keys' own lines are those the writer replaces where no write is cut
// short, one of each key: so a later duplicate in [Video], or a key of the same name in a later
// section, is a line like any other.
Loss WhatTheWriterLost(const WindowsObservation& o)
{
    Loss loss;
    const std::vector<std::u16string> had = WindowsLinesOf(o.before), roomy = WindowsLinesOf(o.roomyWriter);
    std::vector<std::u16string> own;
    bool width = false, height = false;
    for (const std::u16string& line : Lacking(had, roomy)) {
        if (!width && OfKey(line, "ScreenWidth"))
            width = true, own.push_back(line);
        else if (!height && OfKey(line, "ScreenHeight"))
            height = true, own.push_back(line);
    }
    // A key whose value was already set is the write's own too where a cut write before it left
    // its line to be rewritten: its first line in the first [Video], by this test's rule.
    bool inVideo = false;
    for (const std::u16string& line : had) {
        if (line.front() == u'[') {
            if (inVideo)
                break;
            inVideo = SameAscii(Trim(std::u16string_view(line).substr(1, line.find(u']') - 1)), "Video");
        } else if (inVideo && !width && OfKey(line, "ScreenWidth")) {
            width = true, own.push_back(line);
        } else if (inVideo && !height && OfKey(line, "ScreenHeight")) {
            height = true, own.push_back(line);
        }
    }
    // What the writer wrote anew stands in for no line that was there before it.
    loss.lines = Without(Lacking(had, Without(WindowsLinesOf(o.writer), Lacking(roomy, had))), own);

    for (const auto& [key, value, read] : {std::tuple{"ScreenWidth", o.width, o.readAfter.width},
                                           std::tuple{"ScreenHeight", o.height, o.readAfter.height}}) {
        if (loss.what.empty() && read != value)
            loss.what = std::string("the new value of ") + key + ": its reader reads \"" + read + "\"";
    }
    const auto& before = o.readBefore.sections;
    auto after = o.readAfter.sections;
    if (after.size() == before.size() + 1 && SameAscii(after[after.size() - 2].first, "Video"))
        after.erase(after.end() - 2); // [Video] added at the end, before the entries named ""
    if (loss.what.empty() && after.size() != before.size())
        loss.what = "the sections its reader lists: " + std::to_string(before.size()) + " before, " +
                    std::to_string(after.size()) + " after";
    for (std::size_t i = 0; i < before.size() && loss.what.empty(); ++i) {
        const auto& [name, entries] = before[i];
        if (after[i].first != name) {
            loss.what = "the section [" + name + "]";
            break;
        }
        std::vector<std::string> lost = Lacking(entries, after[i].second);
        if (SameAscii(Trim(rules::Utf16(name)), "Video")) { // as the reader finds it by that name
            // One entry of each key may go: the one the write replaced. Which one it was, the
            // lines tell (above); where an entry is a name cut at a NUL, the entries cannot.
            for (const char* key : {"ScreenWidth", "ScreenHeight"}) {
                const auto replaced = std::find_if(lost.begin(), lost.end(),
                                                   [&](const std::string& e) { return OfKey(rules::Utf16(e), key); });
                if (replaced != lost.end())
                    lost.erase(replaced);
            }
        }
        if (!lost.empty())
            loss.what = "entries of [" + name + "]: \"" + Shown(lost.front(), 120) + "\"";
    }
    if (loss.what.empty() && !loss.lines.empty())
        loss.what = "lines:" + ShownLines(loss.lines);
    return loss;
}

} // namespace

Verdict JudgeWindowsSave(const WindowsObservation& o)
{
    Verdict verdict;
    const Loss loss = WhatTheWriterLost(o);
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
