// The save against the model of Windows' profile functions (WindowsProfile.h), in every variant of
// what no source settles, on generated files. The program saves one copy of each file; the model's
// writer alone sets the two keys in another, width then height, each write followed by a flush, as
// the program asks. On a full disk (writes cut short yet reported done) both sides are cut alike.
// The program must leave exactly what that writer left, or refuse with every byte kept (a missing
// file still missing) where the writer lost something: a new value its reader does not read, an
// entry its reader gave before, or a line of the file by the small line rule below. Neither the
// program's reading rules nor its judges decide anything here.
//
//   TOLVIMAR_WINDOWS_FILES  how many files each variant saves (default: TOLVIMAR_WINDOWS_FILES_DEFAULT)
//   TOLVIMAR_WINDOWS_SEED   the first file's seed (default: TOLVIMAR_COMMIT_SEED, else 1)
//   TOLVIMAR_WINDOWS_VARIANT  the name of the one variant to run (default: all)
//   TOLVIMAR_PROFILE_FIRST_FAULT  set: stop at the first fault, without shrinking it
#include "FileGenerator.h"
#include "IniFiles.h"
#include "MemoryFiles.h"
#include "SettingsWriter.h"
#include "SysUtils.h"
#include "TextRules.h"
#include "WindowsProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#ifndef TOLVIMAR_WINDOWS_FILES_DEFAULT
#define TOLVIMAR_WINDOWS_FILES_DEFAULT 600
#endif

namespace {

using proof::Encoding;
using proof::Kind;
using proof::LastLine;
using proof::Sample;
using proof::Shown;
using proof::ShownLines;

const std::string kPath = "C:\\Games\\Sun\\sun.ini";

// What the model's reader reads of a file: each section it lists, in its order, with the entries
// it gives by that name, then those it gives for the name ""; and the two keys of [Video].
struct Reading {
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    std::string width, height;
};

// Everything the verdict looks at, as it was observed.
struct Observed {
    std::string path = kPath, width, height;
    std::optional<std::string> before;      // the file, where there was one
    std::optional<std::string> writer;      // the file as the model's writer alone left it
    std::optional<std::string> roomyWriter; // the same with no write cut short
    Reading readBefore, readAfter;          // the model's reader on `before` and on `writer`
    std::optional<std::string> error;       // the program's, where it refused
    std::optional<std::string> program;     // the file after the program's save
};

struct Verdict {
    std::optional<std::string> fault;
    std::string kind;                     // of the fault: the shrinker keeps this one
    std::string loss;                     // what the writer lost, if anything
    std::vector<std::u16string> lostLines;
};

// --- The line rule of this test ---------------------------------------------------------------

std::u16string Trim(std::u16string_view text) { return rules::WineTrimmed(text); }

// A file's lines: a UTF-16 file (by its little-endian mark, the only one Windows reads) in its
// units, an odd last byte one more; any other file byte for byte, a UTF-8 mark part of the first
// line as Windows reads it. Lines end at CR and LF; blanks round them go, and blank lines.
std::vector<std::u16string> LinesOf(const std::optional<std::string>& bytes)
{
    std::u16string text;
    const std::string all = bytes.value_or("");
    if (all.rfind(rules::kUtf16LeMark, 0) == 0) {
        text = rules::Utf16Units(std::string_view(all).substr(rules::kUtf16LeMark.size()));
        if (all.size() % 2 == 1)
            text += rules::Latin1Units(all.substr(all.size() - 1));
    } else {
        text = rules::Latin1Units(all);
    }
    std::vector<std::u16string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find_first_of(u"\r\n", at), text.size());
        if (std::u16string line = Trim(std::u16string_view(text).substr(at, end - at)); !line.empty())
            lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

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

// --- The verdict: a pure function of what was observed -------------------------------------------

struct Loss {
    std::string what;
    std::vector<std::u16string> lines;
};

// What the model's writer alone lost: a new value its reader does not read, an entry its reader
// gave before (one entry of each of the two keys in [Video] aside: the write replaces it), or a
// line of the file. The two keys' own lines are those the writer replaces where no write is cut
// short, one of each key: so a later duplicate in [Video], or a key of the same name in a later
// section, is a line like any other.
Loss WhatTheWriterLost(const Observed& o)
{
    Loss loss;
    const std::vector<std::u16string> had = LinesOf(o.before), roomy = LinesOf(o.roomyWriter);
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
    loss.lines = Without(Lacking(had, Without(LinesOf(o.writer), Lacking(roomy, had))), own);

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

Verdict Fault(Verdict verdict, const std::string& kind, const std::string& detail)
{
    verdict.kind = kind;
    verdict.fault = kind + detail;
    return verdict;
}

Verdict Judge(const Observed& o)
{
    Verdict verdict;
    const Loss loss = WhatTheWriterLost(o);
    verdict.loss = loss.what;
    verdict.lostLines = loss.lines;
    const auto shown = [](const std::optional<std::string>& bytes) { return Shown(bytes.value_or("(no file)")); };
    if (!o.error) {
        if (o.program != o.writer)
            return Fault(verdict, "saved, but not as the model's writer saves it",
                         ":\n  program: " + shown(o.program) + "\n  writer:  " + shown(o.writer));
        if (!loss.what.empty())
            return Fault(verdict, "saved, though the model's writer lost something", ": " + loss.what);
        return verdict;
    }
    if (*o.error != UnableToWrite(o.path))
        return Fault(verdict, "refused with another message", ": \"" + *o.error + "\"");
    if (o.program != o.before)
        return Fault(verdict, "refused, but the file is not as it was", ":\n  now: " + shown(o.program));
    // Where a cut took only line ends or blanks, neither the reader nor the line rule sees a loss,
    // yet the file is not what the writer meant to write: the program, which sees only a file
    // shorter than its writes made it, may refuse it.
    // A UTF-16 file of odd length may be refused too: what Windows does with the odd byte is
    // recorded nowhere, and the model's guess (kept, and written after) decides nothing.
    const bool oddUtf16 = o.before && o.before->rfind(rules::kUtf16LeMark, 0) == 0 && o.before->size() % 2 == 1;
    if (loss.what.empty() && o.writer == o.roomyWriter && !oddUtf16)
        return Fault(verdict, "refused, though the model's writer lost nothing", ":\n  writer: " + shown(o.writer));
    return verdict;
}

// --- The run: the program and the model's writer on one file --------------------------------------

std::optional<std::string> FileIn(const MemoryFiles& files)
{
    const auto found = files.files.find(kPath);
    return found == files.files.end() ? std::nullopt : std::optional(found->second);
}

void Place(MemoryFiles& files, const std::optional<std::string>& bytes)
{
    if (bytes)
        files.files[kPath] = *bytes;
}

Reading ReadByTheModel(const std::optional<std::string>& bytes, WindowsVariant variant)
{
    MemoryFiles files;
    Place(files, bytes);
    WindowsProfile reader(files, variant);
    Reading reading;
    for (const std::string& name : reader.SectionNames(kPath))
        reading.sections.emplace_back(name, reader.SectionLines(name, kPath));
    reading.sections.emplace_back("", reader.SectionLines("", kPath));
    reading.width = reader.ReadString("Video", "ScreenWidth", "", kPath);
    reading.height = reader.ReadString("Video", "ScreenHeight", "", kPath);
    return reading;
}

// The model's writer alone, as the program asks it: width, then height, each followed by a flush.
// `largest`: the most bytes the file held after a write.
std::optional<std::string> SavedByTheWriter(const std::optional<std::string>& bytes, WindowsVariant variant,
                                            const std::string& width, const std::string& height,
                                            std::optional<std::size_t> cut, std::size_t* largest = nullptr)
{
    MemoryFiles files;
    Place(files, bytes);
    WindowsProfile writer(files, variant);
    writer.CutWritesAt(cut);
    for (const auto& [key, value] : {std::pair{"ScreenWidth", width}, std::pair{"ScreenHeight", height}}) {
        writer.WriteString("Video", key, value, kPath);
        writer.Flush(kPath);
        if (largest)
            *largest = std::max(*largest, FileIn(files).value_or("").size());
    }
    return FileIn(files);
}

struct Outcome {
    Observed observed;
    std::optional<std::size_t> cut;
};

Outcome Observe(const Sample& sample, WindowsVariant variant)
{
    Outcome run;
    Observed& o = run.observed;
    if (!sample.missing)
        o.before = sample.Bytes();
    o.readBefore = ReadByTheModel(o.before, variant);
    std::tie(o.width, o.height) = proof::SizeFor(sample, o.readBefore.width, o.readBefore.height);

    std::size_t largest = 0;
    o.roomyWriter = SavedByTheWriter(o.before, variant, o.width, o.height, std::nullopt, &largest);
    if (sample.kind == Kind::FullDisk) {
        // Anywhere from nothing to the whole file; the last line alone, or the last character of
        // its text and its end, for the shapes made for it; now and then the last line end alone.
        // A cut of the file's tail is sized on the largest file a write made: a later write
        // that makes it smaller (a value shorter than the one before it) is then not cut again.
        const std::string roomy = o.roomyWriter.value_or("");
        const std::size_t unit = roomy.rfind(rules::kUtf16LeMark, 0) == 0 ? 2 : 1, end = proof::LastLineStart(roomy, false, true);
        const std::size_t tail = sample.lastLine == LastLine::VideoKeyLast ? roomy.size() - end + std::min(end, unit)
                               : sample.lastLine != LastLine::Any          ? roomy.size() - proof::LastLineStart(roomy, false)
                               : sample.cut % 8 == 0                         ? roomy.size() - end
                                                                             : 0;
        run.cut = tail > 0 ? largest - std::min(largest, tail) : sample.cut % (roomy.size() + 1);
    }
    o.writer = run.cut ? SavedByTheWriter(o.before, variant, o.width, o.height, run.cut) : o.roomyWriter;
    o.readAfter = ReadByTheModel(o.writer, variant);

    MemoryFiles files;
    Place(files, o.before);
    WindowsProfile profile(files, variant);
    profile.CutWritesAt(run.cut);
    try {
        resolution::WriteScreenSize(kPath, o.width, o.height, profile, files);
    } catch (const Exception& e) {
        o.error = e.Message();
    } catch (const std::exception& e) {
        o.error = std::string("(not an Exception) ") + e.what();
    }
    o.program = FileIn(files);
    return run;
}

// --- What a run covered ---------------------------------------------------------------------------

struct Coverage {
    int files = 0, saved = 0, refused = 0, demanded = 0, cuts = 0, resavedOne = 0, resavedBoth = 0,
        blanksRoundEquals = 0, indentedKeys = 0, utf8Mark = 0, utf16 = 0, withNul = 0, duplicateKeys = 0,
        duplicateSections = 0, laterSectionCuts = 0, duplicateCuts = 0, valueCuts = 0;

    void Count(const Sample& sample, const Outcome& run, const Verdict& verdict)
    {
        const Observed& o = run.observed;
        ++files;
        ++(o.error ? refused : saved);
        demanded += !verdict.loss.empty();
        cuts += o.writer != o.roomyWriter;
        const bool width = o.width == o.readBefore.width, height = o.height == o.readBefore.height;
        resavedOne += width != height;
        resavedBoth += width && height;
        const proof::Shape shape = proof::ShapeOf(sample);
        blanksRoundEquals += shape.blanksRoundEquals;
        indentedKeys += shape.indentedKeys;
        duplicateKeys += shape.duplicateKeys;
        duplicateSections += shape.duplicateSections;
        utf8Mark += o.before && o.before->rfind(rules::kUtf8Mark, 0) == 0;
        utf16 += sample.encoding == Encoding::Utf16Le || sample.encoding == Encoding::Utf16Be;
        withNul += sample.HasNul();
        // The cut took the line made for it, and nothing else.
        const std::vector<std::u16string> had = LinesOf(o.before);
        const bool lastLineAlone = verdict.lostLines.size() == 1 && !had.empty() && verdict.lostLines[0] == had.back() &&
                                   o.readAfter.width == o.width && o.readAfter.height == o.height;
        laterSectionCuts += sample.lastLine == LastLine::LaterSectionKey && lastLineAlone;
        duplicateCuts += sample.lastLine == LastLine::VideoDuplicate && lastLineAlone;
        valueCuts += sample.lastLine == LastLine::VideoKeyLast && verdict.loss.rfind("the new value", 0) == 0;
    }

    std::string Line() const
    {
        std::ostringstream line;
        line << files << " files: " << saved << " saved, " << refused << " refused (" << demanded
             << " refusals the writer's loss demanded); full-disk cuts " << cuts << ", of a later section's key line alone "
             << laterSectionCuts << ", of a later duplicate in [Video] alone " << duplicateCuts
             << ", into a new value " << valueCuts << "; re-saves of one value "
             << resavedOne << ", of both " << resavedBoth << "; blanks round '=' in [Video] " << blanksRoundEquals
             << ", indented keys " << indentedKeys << ", UTF-8 mark " << utf8Mark << ", UTF-16 " << utf16
             << ", with a NUL " << withNul << ", duplicate keys in [Video] " << duplicateKeys << ", duplicate sections "
             << duplicateSections;
        return line.str();
    }

    std::vector<std::string> Empty() const
    {
        const std::pair<const char*, int> classes[] = {
            {"saves", saved}, {"refusals", refused}, {"refusals demanded", demanded}, {"full-disk cuts", cuts},
            {"cuts of a later section's key line alone", laterSectionCuts},
            {"cuts of a later duplicate in [Video] alone", duplicateCuts}, {"cuts into a new value", valueCuts},
            {"re-saves of one value", resavedOne},
            {"re-saves of both", resavedBoth}, {"files with blanks round '=' in [Video]", blanksRoundEquals},
            {"files with indented keys", indentedKeys}, {"files with a UTF-8 mark", utf8Mark},
            {"UTF-16 files", utf16}, {"files with a NUL", withNul}, {"files with duplicate keys", duplicateKeys},
            {"files with duplicate sections", duplicateSections}};
        std::vector<std::string> empty;
        for (const auto& [name, count] : classes) {
            if (count == 0)
                empty.push_back(name);
        }
        return empty;
    }
};

Sample Generated(unsigned seed)
{
    proof::Generator generator(seed);
    Sample sample = generator.Next(seed);
    generator.ForWindows(sample);
    return sample;
}

} // namespace

// Each way the verdict can go, on records of small saves written out by hand.
TEST(WindowsDifferentialVerdict, HoldsTheProgramToTheWriterAndItsLosses)
{
    // [Video] with both keys, a comment and a later section, saved at 1024x768.
    const auto base = [] {
        Observed o;
        o.width = "1024";
        o.height = "768";
        o.before = "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n;note\r\n[Audio]\r\nVolume=3\r\n";
        o.writer = o.roomyWriter = o.program = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n;note\r\n[Audio]\r\nVolume=3\r\n";
        o.readBefore = {{{"Video", {"ScreenWidth=800", "ScreenHeight=600"}}, {"Audio", {"Volume=3"}}, {"", {}}}, "800", "600"};
        o.readAfter = {{{"Video", {"ScreenWidth=1024", "ScreenHeight=768"}}, {"Audio", {"Volume=3"}}, {"", {}}}, "1024", "768"};
        return o;
    };
    const auto refused = [](Observed& o) {
        o.error = UnableToWrite(o.path);
        o.program = o.before;
    };
    // The writer cut short after `keep` bytes of what it meant to write.
    const auto cut = [](Observed& o, std::size_t keep) { o.writer = o.roomyWriter->substr(0, keep); };
    const std::string lostNothing = "refused, though the model's writer lost nothing",
                      lostSomething = "saved, though the model's writer lost something";
    struct Row {
        const char* name;
        std::function<void(Observed&)> change;
        std::string fault; // "" where none
    };
    const std::vector<Row> rows = {
        {"saved as the writer saves it", [](Observed&) {}, ""},
        {"saved, other bytes", [](Observed& o) { o.program = "[Video]\r\nScreenWidth = 1024\r\n"; },
         "saved, but not as the model's writer saves it"},
        {"refused where nothing was lost", refused, lostNothing},
        {"refused, a UTF-16 file of odd length, though nothing was lost",
         [&](Observed& o) {
             o.before = "\xFF\xFE" + rules::Utf16Bytes(u"[Video]\r\nScreenWidth=800\r\n") + "x";
             o.writer = o.roomyWriter = "\xFF\xFE" + rules::Utf16Bytes(u"[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n") + "x";
             o.readBefore = {{{"Video", {"ScreenWidth=800"}}, {"", {}}}, "800", ""};
             o.readAfter = {{{"Video", {"ScreenWidth=1024", "ScreenHeight=768"}}, {"", {}}}, "1024", "768"};
             refused(o);
         },
         ""},
        {"refused, another message", [&](Observed& o) { refused(o); o.error = "Unable to write"; },
         "refused with another message"},
        {"refused, the file left as written", [](Observed& o) { o.error = UnableToWrite(o.path); },
         "refused, but the file is not as it was"},
        {"refused, a missing file left made",
         [](Observed& o) {
             o.before = std::nullopt;
             o.readBefore = {{{"", {}}}, "", ""};
             o.error = UnableToWrite(o.path);
         },
         "refused, but the file is not as it was"},
        {"missing, refused and still missing",
         [](Observed& o) {
             o.before = o.program = std::nullopt;
             o.readBefore = {{{"", {}}}, "", ""};
             o.writer = o.roomyWriter = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n";
             o.readAfter.sections.erase(o.readAfter.sections.begin() + 1); // [Video] added
             o.error = UnableToWrite(o.path);
         },
         lostNothing},
        {"a cut of the last line end alone, saved as cut",
         [&](Observed& o) { cut(o, o.roomyWriter->size() - 2); o.program = o.writer; }, ""},
        {"a cut of the last line end alone, refused", [&](Observed& o) { cut(o, o.roomyWriter->size() - 2); refused(o); }, ""},
        {"a cut inside the new height, saved",
         [&](Observed& o) {
             cut(o, 42);
             o.program = o.writer;
             o.readAfter = {{{"Video", {"ScreenWidth=1024", "ScreenHeight=76"}}, {"", {}}}, "1024", "76"};
         },
         lostSomething},
        {"a cut inside the new height, refused",
         [&](Observed& o) {
             cut(o, 42);
             refused(o);
             o.readAfter = {{{"Video", {"ScreenWidth=1024", "ScreenHeight=76"}}, {"", {}}}, "1024", "76"};
         },
         ""},
        {"the new height not read, all else kept", [](Observed& o) { o.readAfter.height = "600"; }, lostSomething},
        {"a section the reader listed, gone",
         [](Observed& o) { o.readAfter.sections.erase(o.readAfter.sections.begin() + 1); }, lostSomething},
        {"an entry of a later section gone", [](Observed& o) { o.readAfter.sections[1].second.clear(); }, lostSomething},
        {"an entry of [Video] gone beside the keys",
         [](Observed& o) {
             o.readBefore.sections[0].second.push_back("StretchMovies=yes");
         },
         lostSomething},
        {"a comment gone, which no reader shows",
         [](Observed& o) { o.writer = o.program = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Audio]\r\nVolume=3\r\n"; },
         lostSomething},
        {"a comment the writer drops even with room: not the keys' own",
         [](Observed& o) {
             o.writer = o.roomyWriter = o.program = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Audio]\r\nVolume=3\r\n";
         },
         lostSomething},
        {"a later duplicate of a re-saved key, cut",
         [](Observed& o) {
             o.before = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=600\r\nScreenWidth=640\r\n";
             o.roomyWriter = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\nScreenWidth=640\r\n";
             o.writer = o.program = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n";
             o.readBefore = {{{"Video", {"ScreenWidth=1024", "ScreenHeight=600", "ScreenWidth=640"}}, {"", {}}}, "1024", "600"};
             o.readAfter = {{{"Video", {"ScreenWidth=1024", "ScreenHeight=768"}}, {"", {}}}, "1024", "768"};
         },
         lostSomething},
        {"a later duplicate holding the new value, cut: the new line stands in for nothing",
         [](Observed& o) {
             o.before = "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\nScreenWidth=1024\r\n";
             o.roomyWriter = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\nScreenWidth=1024\r\n";
             o.writer = o.program = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n";
             o.readBefore = {{{"Video", {"ScreenWidth=800", "ScreenHeight=600", "ScreenWidth=1024"}}, {"", {}}}, "800", "600"};
             o.readAfter = {{{"Video", {"ScreenWidth=1024", "ScreenHeight=768"}}, {"", {}}}, "1024", "768"};
         },
         lostSomething},
        {"a later section's key line, cut, where the reader sees the same",
         [](Observed& o) {
             o.before = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=600\r\n[Video]\r\nScreenHeight=480\r\n";
             o.roomyWriter = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Video]\r\nScreenHeight=480\r\n";
             o.writer = o.program = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Video]\r\n";
             o.readBefore = {{{"Video", {"ScreenWidth=1024", "ScreenHeight=600"}}, {"Video", {"ScreenWidth=1024", "ScreenHeight=600"}}, {"", {}}}, "1024", "600"};
             o.readAfter = {{{"Video", {"ScreenWidth=1024", "ScreenHeight=768"}}, {"Video", {"ScreenWidth=1024", "ScreenHeight=768"}}, {"", {}}}, "1024", "768"};
         },
         lostSomething},
        {"a key line that a NUL ends, which the writer replaces as its own",
         [](Observed& o) {
             o.before = std::string("[Video]\r\nScreenWidth \0=800\r\n", 27);
             o.writer = o.roomyWriter = o.program = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n";
             o.readBefore = {{{"Video", {"ScreenWidth"}}, {"", {}}}, "", ""};
             o.readAfter = {{{"Video", {"ScreenWidth=1024", "ScreenHeight=768"}}, {"", {}}}, "1024", "768"};
         },
         ""},
        {"blanks round '=' kept by the write, refused",
         [&](Observed& o) {
             o.before = "[Video]\r\n  ScreenWidth = 800\r\nScreenHeight =600\r\n";
             o.writer = o.roomyWriter = "[Video]\r\n  ScreenWidth = 1024\r\nScreenHeight =768\r\n";
             o.readBefore = {{{"Video", {"  ScreenWidth = 800", "ScreenHeight =600"}}, {"", {}}}, "800", "600"};
             o.readAfter = {{{"Video", {"  ScreenWidth = 1024", "ScreenHeight =768"}}, {"", {}}}, "1024", "768"};
             refused(o);
         },
         lostNothing},
        {"a UTF-16 file's last line cut",
         [](Observed& o) {
             o.before = std::string("\xFF\xFE[\0V\0]\0\r\0\n\0x\0=\0" "1\0\r\0\n\0", 22);
             o.writer = o.program = std::string("\xFF\xFE[\0V\0]\0\r\0\n\0", 12);
             o.roomyWriter = o.before;
             o.readBefore = o.readAfter = {{{"", {}}}, "1024", "768"};
         },
         lostSomething},
    };
    for (const Row& row : rows) {
        Observed o = base();
        row.change(o);
        EXPECT_EQ(Judge(o).kind, row.fault) << row.name << ": " << Judge(o).fault.value_or("no fault");
    }
}

// Where a cut sized for the generator's shapes cuts: before the last line, or its end alone.
TEST(WindowsDifferentialVerdict, CutsTakeTheLastLineOrItsEnd)
{
    const std::string utf16le("\xFF\xFE" "a\0\r\0\n\0b\0\r\0\n\0", 14), utf16be("\xFE\xFF\0a\0\r\0\n\0b\0\r\0\n", 14);
    EXPECT_EQ(proof::LastLineStart("a\r\nb=1\r\n", false), 3u);
    EXPECT_EQ(proof::LastLineStart("a\nb=1", false), 2u);
    EXPECT_EQ(proof::LastLineStart("b=1\r\n", false), 0u);
    EXPECT_EQ(proof::LastLineStart(utf16le, false), 8u);
    EXPECT_EQ(proof::LastLineStart(utf16be, true), 8u);
    EXPECT_EQ(proof::LastLineStart(utf16be, false), 12u); // byte by byte, as Windows reads it: "\0" last
    EXPECT_EQ(proof::LastLineStart("a\r\nb=1\r\n", false, true), 6u);
    EXPECT_EQ(proof::LastLineStart(utf16le.substr(0, 8), false, true), 4u);
}

namespace {

// The files of one variant, up to its first failure; `shownFor` holds the failures shown so far,
// each once a run, however many variants fail on it alike.
void SaveInVariant(const WindowsVariant& variant, unsigned first, unsigned files,
                   std::map<std::string, std::string>& shownFor)
{
    Coverage coverage;
    bool failed = false;
    const auto start = std::chrono::steady_clock::now();
    for (unsigned seed = first; seed - first < files && !failed; ++seed) {
        const Sample sample = Generated(seed);
        // A file over 1 MB is about the platform's cost, proven under Wine; the model reads the
        // whole file at every call, which for each of its sections would take seconds.
        if (sample.kind == Kind::Big)
            continue;
        const Outcome run = Observe(sample, variant);
        const Verdict verdict = Judge(run.observed);
        coverage.Count(sample, run, verdict);
        if (!verdict.fault)
            continue;
        // The first failure of a variant ends its run: the next variant may show another.
        failed = true;
        if (std::getenv("TOLVIMAR_PROFILE_FIRST_FAULT")) { // enough to show a fault is caught
            ADD_FAILURE() << variant.Name() << ", file of seed " << seed << ": " << *verdict.fault;
            break;
        }
        bool outOfTime = false;
        const auto failsAlike = [&](const Sample& s) { return Judge(Observe(s, variant).observed).kind == verdict.kind; };
        const Sample smallest = proof::Smallest(sample, failsAlike, std::chrono::seconds(10), outOfTime);
        const Outcome again = Observe(smallest, variant);
        const std::string where = variant.Name() + ", file of seed " + std::to_string(seed) + " (TOLVIMAR_WINDOWS_VARIANT=" +
                                  variant.Name() + " TOLVIMAR_WINDOWS_SEED=" + std::to_string(seed) +
                                  " TOLVIMAR_WINDOWS_FILES=1)";
        const auto cutAt = [](const Outcome& o) { return o.cut ? ", writes cut at " + std::to_string(*o.cut) + " bytes" : std::string(); };
        const std::string shown = verdict.kind + "\n" + smallest.Bytes() + cutAt(again);
        if (const auto before = shownFor.find(shown); before != shownFor.end()) {
            ADD_FAILURE() << where << ": " << verdict.kind << ", as " << before->second << " shows";
            continue;
        }
        shownFor[shown] = where;
        ADD_FAILURE() << where << ", saved at " << run.observed.width << "x" << run.observed.height << cutAt(run) << ": "
                      << *verdict.fault << "\n  the file: " << Shown(sample.Bytes())
                      << (outOfTime ? "\n  shrinking ran out of its time; the smallest failing part reached: "
                                    : "\n  its smallest failing part: ")
                      << Shown(smallest.Bytes()) << cutAt(again)
                      << "\n  which gives: " << Judge(again.observed).fault.value_or("no fault");
    }
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "windows differential " << variant.Name() << ": seeds from " << first << "; " << coverage.Line() << "; "
              << seconds << " s\n";
    // A run long enough to meet every class must have met each.
    if (files >= 100 && !failed) {
        for (const std::string& empty : coverage.Empty())
            ADD_FAILURE() << variant.Name() << ": no " << empty << " in " << coverage.files << " files: the run proved nothing of them";
    }
}

} // namespace

TEST(WindowsDifferential, TheSaveIsTheWritersOrARefusalItsLossDemandsInEveryVariant)
{
    unsigned files = 0, first = 0;
    try {
        files = proof::NumberFromEnvironment("TOLVIMAR_WINDOWS_FILES", TOLVIMAR_WINDOWS_FILES_DEFAULT);
        first = proof::NumberFromEnvironment("TOLVIMAR_WINDOWS_SEED", proof::NumberFromEnvironment("TOLVIMAR_COMMIT_SEED", 1));
    } catch (const std::invalid_argument& e) {
        FAIL() << e.what();
    }
    const char* only = std::getenv("TOLVIMAR_WINDOWS_VARIANT");
    std::map<std::string, std::string> shownFor;
    int variants = 0;
    for (const WindowsVariant& variant : AllWindowsVariants()) {
        if (only && *only && variant.Name() != only)
            continue;
        ++variants;
        SaveInVariant(variant, first, files, shownFor);
        if (std::getenv("TOLVIMAR_PROFILE_FIRST_FAULT") && ::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(variants, 0) << "no variant is named \"" << only << "\"";
}
