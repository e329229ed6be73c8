#include "WineVerdict.h"

#include "IniFiles.h"
#include "TextRules.h"
#include "Shown.h"

#include <algorithm>
#include <string_view>
#include <tuple>

namespace proof {

namespace {

// Wine's blanks, and a NUL at either end too: a blank that stood before a NUL reaches the reader,
// and the next rewrite, which cuts at the NUL, leaves it for the read after to trim.
std::u16string TrimmedAtNuls(std::u16string_view text)
{
    const auto trimmed = [](char16_t c) { return c == u'\0' || rules::IsWineBlank(c); };
    while (!text.empty() && trimmed(text.back()))
        text.remove_suffix(1);
    while (!text.empty() && trimmed(text.front()))
        text.remove_prefix(1);
    return std::u16string(text);
}

// An entry or line with the blanks round its key and its value taken away: a rewrite that cuts at
// a NUL leaves them for the read after to trim. That is no loss.
std::u16string Bare(std::u16string_view entry)
{
    const std::size_t equals = entry.find(u'=');
    return equals == std::u16string_view::npos
               ? TrimmedAtNuls(entry)
               : TrimmedAtNuls(entry.substr(0, equals)) + u"=" + TrimmedAtNuls(entry.substr(equals + 1));
}

// Whether a line or an entry is one of this key's, as Wine reads it: its text up to '=', with
// Wine's blanks and NULs round it taken away.
bool WineKeyIs(std::u16string_view entry, std::u16string_view key)
{
    return rules::SameName<char16_t>(TrimmedAtNuls(entry.substr(0, entry.find(u'='))), key);
}

bool WineNamesVideo(std::u16string_view name) { return rules::SameName<char16_t>(Bare(name), u"Video"); }

// The lines `after` lacks of `before`, bare; in [Video], one line of each of the two keys may go.
std::vector<std::u16string> WineLost(const std::vector<std::u16string>& before, const std::vector<std::u16string>& after,
                                     bool video)
{
    std::vector<std::u16string> lost = Lacking(before, after, Bare);
    return video ? WithoutTheTwoReplaced(std::move(lost), WineKeyIs) : lost;
}

// The verdicts' line rule, as Wine reads the marks, without the lines of the test's own probe
// section.
std::vector<std::u16string> WineLinesOf(const std::optional<std::string>& file)
{
    std::vector<std::u16string> lines = VerdictLines(file, MarksRead::Wine);
    std::erase_if(lines, [](const std::u16string& line) { return line == u"[tolvimar probe]" || line == u"k=v"; });
    return lines;
}

bool ReadsTheNewValues(const ValuesRead& read, const WineObservation& o)
{
    return read.width == rules::Utf16(o.width) && read.height == rules::Utf16(o.height);
}

// What the platform's writer lost with room to write: a new value its reader does not read, an
// entry its reader gave before, or a line of the unchanged rewrite; "" where nothing.
std::string WhatWinesWriterLost(const WineObservation& o)
{
    std::string loss;
    for (const auto& [key, value, read] : {std::tuple{"ScreenWidth", o.width, o.platformRead.width},
                                           std::tuple{"ScreenHeight", o.height, o.platformRead.height}}) {
        if (read != rules::Utf16(value))
            loss = std::string("the new value of ") + key + ": its reader reads \"" + rules::Utf8(read) + "\"";
    }
    // Section by section in their order (the writer adds one at the end at most): a name may lose
    // the blanks a NUL kept after it, and must then still give what it gave.
    const ReaderView& before = o.readBefore;
    ReaderView after = o.readAfter;
    if (after.size() == before.size() + 1)
        after.erase(after.end() - 2); // the Video section added, before those without a header
    for (std::size_t i = 0; i < before.size() && loss.empty(); ++i) {
        const auto& [name, entries] = before[i];
        if (after.size() != before.size() || Bare(after[i].first) != Bare(name)) {
            loss = "the section [" + rules::Utf8(name) + "]";
            break;
        }
        if (const auto lost = WineLost(entries, after[i].second, WineNamesVideo(name)); !lost.empty())
            loss = "entries of [" + rules::Utf8(name) + "]:" + ShownLines(lost);
    }
    if (const auto lost = WineLost(WineLinesOf(o.rewritten), WineLinesOf(o.platform), true); loss.empty() && !lost.empty())
        loss = "lines:" + ShownLines(lost);
    return loss;
}

// On a full disk: what the writer lost there, the new values or a line that it kept where there
// was room (a cut of line ends alone loses nothing a reader sees), counted in `verdict`; the
// verdict where the disk decides it, nothing where the rewrite found room after all.
std::optional<WineVerdict> JudgedOnAFullDisk(const WineObservation& o, WineVerdict& verdict)
{
    const bool valuesRead = ReadsTheNewValues(o.platformFullRead, o);
    const std::vector<std::u16string> keptWithRoom = WineLinesOf(o.platform);
    const std::vector<std::u16string> lostOnDisk = WineLost(keptWithRoom, WineLinesOf(o.platformFull), false);
    verdict.cut = !valuesRead || !lostOnDisk.empty();
    verdict.duplicateCut = o.videoDuplicateLast && valuesRead && lostOnDisk.size() == 1 && lostOnDisk[0] == keptWithRoom.back();
    const bool refusedAsItWas = o.error && *o.error == UnableToWrite(o.path) && o.program == o.before;
    if (verdict.cut) {
        verdict.demanded = true;
        if (!o.error)
            return Fault(verdict, "saved on a full disk, where the platform's writer lost part of the file",
                         "\n  program:  " + ShownFile(o.program) + "\n  platform on a full disk: " + ShownFile(o.platformFull));
        return RefusalFault(verdict, *o.error, o.path, o.program, o.before).value_or(verdict);
    }
    if (o.platformFull != o.platform) {
        // Line ends cut: saved as the writer left it, or refused with every byte kept.
        if (refusedAsItWas || (!o.error && o.program == o.platformFull))
            return verdict;
        return Fault(verdict, "on a full disk that cut line ends alone, neither saved as the writer saves it nor refused",
                     ":\n  program:  " + ShownFile(o.program) + "\n  platform on a full disk: " + ShownFile(o.platformFull));
    }
    return std::nullopt;
}

} // namespace

WineVerdict JudgeWineSave(const WineObservation& o)
{
    WineVerdict verdict;
    verdict.saved = !o.error;
    if (o.fullDisk) {
        if (auto judged = JudgedOnAFullDisk(o, verdict))
            return *judged;
    }

    const std::string loss = WhatWinesWriterLost(o);
    verdict.demanded = !loss.empty();
    // A UTF-16 file of odd length: the platform reads its last byte together with a byte of
    // memory beyond the file, which no check can know, and the program's own writes may read
    // another there than the test's. A refusal with every byte kept holds; a save holds if the
    // platform's reader reads both new values in it and every line of the unchanged rewrite but
    // the last, which holds that unknowable character.
    if (!o.error && o.oddUtf16) {
        std::vector<std::u16string> known = WineLinesOf(o.rewritten);
        if (!known.empty())
            known.pop_back();
        if (ReadsTheNewValues(o.programRead, o) && WineLost(known, WineLinesOf(o.program), true).empty())
            return verdict;
        return Fault(verdict, "saved a UTF-16 file of odd length without both new values or every known line",
                     ":\n  program:  " + ShownFile(o.program));
    }
    if (!o.error) {
        if (o.program != o.platform)
            return Fault(verdict, "saved, but not as the platform's writer saves it",
                         ":\n  program:  " + ShownFile(o.program) + "\n  platform: " + ShownFile(o.platform));
        if (!loss.empty())
            return Fault(verdict, "saved, though the platform's writer lost something", ": " + loss);
        return verdict;
    }
    if (auto fault = RefusalFault(verdict, *o.error, o.path, o.program, o.before))
        return *fault;
    if (loss.empty() && !o.oddUtf16)
        return Fault(verdict, "refused, though the platform's writer lost nothing and saved", ":\n  " + ShownFile(o.platform));
    return verdict;
}

} // namespace proof
