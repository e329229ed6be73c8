// The verdict on a save against the model of Windows' profile functions, on observations written
// out by hand: each way it can go, a row of its own.
#include "FileGenerator.h"
#include "IniFiles.h"
#include "Rows.h"
#include "TextRules.h"
#include "WindowsVerdict.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Observed = proof::WindowsObservation;

// What the reader reads: the sections it lists and the two keys; [Video] by its name, as the first
// section listed by that name gives it.
proof::WindowsReading Read(std::vector<std::pair<std::string, std::vector<std::string>>> sections, std::string width,
                           std::string height)
{
    // Built by moving the arguments in, so the loop below walks reading.sections: the parameter
    // has been moved from by then. The video list starts empty and stays so where no listed
    // section bears the name.
    proof::WindowsReading reading{std::move(sections), std::move(width), std::move(height), {}};
    for (const auto& [name, entries] : reading.sections) {
        if (rules::SameName<char>(name, "Video")) {
            reading.video = entries;
            // The first match wins: with two sections listed as Video, the entries of the second
            // never reach the by-name list.
            break;
        }
    }
    return reading;
}

// [Video] with both keys, a comment and a later section, saved at 1024x768.
Observed Base()
{
    Observed o;
    o.width = "1024";
    o.height = "768";
    o.before = "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n;note\r\n[Audio]\r\nVolume=3\r\n";
    // All three files start equal, so nothing is cut and the save matches the writer. A row that
    // changes only one of them makes the judge see a difference.
    o.writer = o.roomyWriter = o.program = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n;note\r\n[Audio]\r\nVolume=3\r\n";
    // The entries for the name "" stand last, even when empty: the judge looks for an added
    // [Video] at the place just before them.
    o.readBefore = Read({{"Video", {"ScreenWidth=800", "ScreenHeight=600"}}, {"Audio", {"Volume=3"}}, {"", {}}}, "800", "600");
    o.readAfter = Read({{"Video", {"ScreenWidth=1024", "ScreenHeight=768"}}, {"Audio", {"Volume=3"}}, {"", {}}}, "1024", "768");
    return o;
}

void refused(Observed& o)
{
    // Copies `before` as it stands at the call, so a row that sets its own `before` must do so
    // first. A row testing a wrong message overwrites the error afterwards.
    o.error = UnableToWrite(o.path);
    o.program = o.before;
}

// The writer cut short after `keep` bytes of what it meant to write.
void cut(Observed& o, std::size_t keep) { o.writer = o.roomyWriter->substr(0, keep); }

// These stand above kRows because the table copies them while it is initialised, and objects at
// namespace scope in one source file are initialised in the order they are defined.
const std::string lostNothing = "refused, though the model's writer lost nothing",
                  lostSomething = "saved, though the model's writer lost something";

// `change` edits a fresh Base(), so a row states only what differs from a plain, faultless save.
// `fault` is compared with the verdict's kind, not with the longer text that quotes the files.
struct Row {
    const char* name;
    std::function<void(Observed&)> change;
    std::string fault; // "" where none
};

const std::vector<Row> kRows = {

    {"saved as the writer saves it", [](Observed&) {}, ""},
    {"saved, other bytes", [](Observed& o) { o.program = "[Video]\r\nScreenWidth = 1024\r\n"; },
     "saved, but not as the model's writer saves it"},
    {"saved, where a cut took only new lines written after an old line like one of them",
     [](Observed& o) {
         // Written into the later [Video], as a writer that takes the last section of a name does;
         // the reader reads the first, which holds the values already.
         o.before = o.writer = o.program =
             "[Video]\r\nScreenWidth = 1024\r\nScreenHeight = 768\r\n[Other]\r\nScreenWidth=1024\r\n[Video]\r\n";
         // The old file's six lines are a common beginning, so the two appended lines count as
         // new. The writer's file still has all six, and the missing second `ScreenWidth=1024` is
         // not taken for the one under [Other].
         o.roomyWriter = *o.before + "ScreenWidth=1024\r\nScreenHeight=768\r\n";
         o.readBefore = o.readAfter = Read({{"Video", {"ScreenWidth=1024", "ScreenHeight=768"}},
                                            {"Other", {"ScreenWidth=1024"}},
                                            {"Video", {}},
                                            {"", {}}},
                                           "1024", "768");
     },
     ""},
    {"saved, though an entry of [Video] the list does not reach was cut",
     [](Observed& o) {
         // A header the reader lists with an empty name ends its list; the program asks for [Video]
         // by name all the same.
         o.before = "[ ]\r\n[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\nMode=1\r\n";
         o.roomyWriter = "[ ]\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\nMode=1\r\n";
         o.writer = o.program = "[ ]\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n";
         // Filled in by hand, since Read would take the by-name entries from the listed sections
         // and leave them empty here. With only "" listed, the section loop finds nothing, and it
         // is the by-name comparison that reports `Mode=1`.
         o.readBefore = {{{"", {}}}, "800", "600", {"ScreenWidth=800", "ScreenHeight=600", "Mode=1"}};
         o.readAfter = {{{"", {}}}, "1024", "768", {"ScreenWidth=1024", "ScreenHeight=768"}};
     },
     lostSomething},
    {"refused where nothing was lost", refused, lostNothing},
    {"refused, a UTF-16 file of odd length, though nothing was lost",
     [](Observed& o) {
         // The extra "x" makes the size odd behind the little-endian mark, the two conditions that
         // let a refusal pass without a loss. It is in the writer's files too, so it is not itself
         // a lost line.
         o.before = "\xFF\xFE" + rules::Utf16Bytes(u"[Video]\r\nScreenWidth=800\r\n") + "x";
         o.writer = o.roomyWriter = "\xFF\xFE" + rules::Utf16Bytes(u"[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n") + "x";
         o.readBefore = Read({{"Video", {"ScreenWidth=800"}}, {"", {}}}, "800", "");
         o.readAfter = Read({{"Video", {"ScreenWidth=1024", "ScreenHeight=768"}}, {"", {}}}, "1024", "768");
         refused(o);
     },
     ""},
    {"refused, another message", [](Observed& o) { refused(o); o.error = "Unable to write"; },
     "refused with another message"},
    {"refused, the file left as written", [](Observed& o) { o.error = UnableToWrite(o.path); },
     "refused, but the file is not as it was"},
    {"refused, a missing file left made",
     [](Observed& o) {
         // `program` keeps the file Base() gave it, so the refusal has left a file where there was
         // none. That is judged before losses are weighed, so the sections still in `readAfter` do
         // not matter.
         o.before = std::nullopt;
         o.readBefore = Read({{"", {}}}, "", "");
         o.error = UnableToWrite(o.path);
     },
     "refused, but the file is not as it was"},
    {"missing, refused and still missing",
     [](Observed& o) {
         o.before = o.program = std::nullopt;
         o.readBefore = Read({{"", {}}}, "", "");
         o.writer = o.roomyWriter = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n";
         // Takes [Audio] out, leaving Video and "". Against the single "" listed before, that is
         // one section more with Video next to last, which the judge accepts as added; with
         // [Audio] left in, the differing section counts would be a loss.
         o.readAfter.sections.erase(o.readAfter.sections.begin() + 1); // [Video] added
         o.error = UnableToWrite(o.path);
     },
     lostNothing},
    {"a cut of the last line end alone, saved as cut",
     [](Observed& o) { cut(o, o.roomyWriter->size() - 2); o.program = o.writer; }, ""},
    {"a cut of the last line end alone, refused", [](Observed& o) { cut(o, o.roomyWriter->size() - 2); refused(o); }, ""},
    {"a cut inside the new height, saved",
     [](Observed& o) {
         cut(o, 42);
         o.program = o.writer;
         o.readAfter = Read({{"Video", {"ScreenWidth=1024", "ScreenHeight=76"}}, {"", {}}}, "1024", "76");
     },
     lostSomething},
    {"a cut inside the new height, refused",
     [](Observed& o) {
         // The same cut as in the row above, but here the loss justifies the refusal, so no fault
         // is expected.
         cut(o, 42);
         refused(o);
         o.readAfter = Read({{"Video", {"ScreenWidth=1024", "ScreenHeight=76"}}, {"", {}}}, "1024", "76");
     },
     ""},
    {"the new height not read, all else kept", [](Observed& o) { o.readAfter.height = "600"; }, lostSomething},
    {"a section the reader listed, gone",
     [](Observed& o) { o.readAfter.sections.erase(o.readAfter.sections.begin() + 1); }, lostSomething},
    {"an entry of a later section gone", [](Observed& o) { o.readAfter.sections[1].second.clear(); }, lostSomething},
    {"an entry of [Video] gone beside the keys",
     [](Observed& o) {
         // Added to the listed section alone, after Read has copied the by-name entries, so the
         // loss can only come from the section loop. The two key entries are excused as replaced;
         // this third one is not.
         o.readBefore.sections[0].second.push_back("StretchMovies=yes");
     },
     lostSomething},
    {"a comment gone, which no reader shows",
     [](Observed& o) { o.writer = o.program = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Audio]\r\nVolume=3\r\n"; },
     lostSomething},
    {"a comment the writer drops even with room: not the keys' own",
     [](Observed& o) {
         // Writer and roomy writer agree, so nothing was cut. `;note` is still missing from both,
         // and only lines of the two keys can be the write's own, so it stays a loss.
         o.writer = o.roomyWriter = o.program = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Audio]\r\nVolume=3\r\n";
     },
     lostSomething},
    {"a later duplicate of a re-saved key, cut",
     [](Observed& o) {
         // By entries alone nothing seems lost: 600 and 640 go, one of each key, and both are
         // excused. The lines tell more: the write's own are `ScreenHeight=600` and the first
         // width line, `ScreenWidth=1024`, so `ScreenWidth=640` remains as lost.
         o.before = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=600\r\nScreenWidth=640\r\n";
         o.roomyWriter = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\nScreenWidth=640\r\n";
         o.writer = o.program = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n";
         o.readBefore = Read({{"Video", {"ScreenWidth=1024", "ScreenHeight=600", "ScreenWidth=640"}}, {"", {}}}, "1024", "600");
         o.readAfter = Read({{"Video", {"ScreenWidth=1024", "ScreenHeight=768"}}, {"", {}}}, "1024", "768");
     },
     lostSomething},
    {"a later duplicate holding the new value, cut: the new line stands in for nothing",
     [](Observed& o) {
         // The reader still finds an entry `ScreenWidth=1024` afterwards, but it is the new line.
         // The old one matches the roomy file's last line, so the new one is marked new and left
         // out of the old lines written; the duplicate then shows as lost.
         o.before = "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\nScreenWidth=1024\r\n";
         o.roomyWriter = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\nScreenWidth=1024\r\n";
         o.writer = o.program = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n";
         o.readBefore = Read({{"Video", {"ScreenWidth=800", "ScreenHeight=600", "ScreenWidth=1024"}}, {"", {}}}, "800", "600");
         o.readAfter = Read({{"Video", {"ScreenWidth=1024", "ScreenHeight=768"}}, {"", {}}}, "1024", "768");
     },
     lostSomething},
    {"a later section's key line, cut, where the reader sees the same",
     [](Observed& o) {
         o.before = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=600\r\n[Video]\r\nScreenHeight=480\r\n";
         o.roomyWriter = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Video]\r\nScreenHeight=480\r\n";
         o.writer = o.program = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Video]\r\n";
         // Both listed sections carry the first one's entries, as a reader asked by name gives
         // them. `ScreenHeight=480` is thus in neither reading, and only the line comparison can
         // miss it.
         o.readBefore = Read({{"Video", {"ScreenWidth=1024", "ScreenHeight=600"}}, {"Video", {"ScreenWidth=1024", "ScreenHeight=600"}}, {"", {}}}, "1024", "600");
         o.readAfter = Read({{"Video", {"ScreenWidth=1024", "ScreenHeight=768"}}, {"Video", {"ScreenWidth=1024", "ScreenHeight=768"}}, {"", {}}}, "1024", "768");
     },
     lostSomething},
    {"a key line that a NUL ends, which the writer replaces as its own",
     [](Observed& o) {
         // The length is given because a string built from the bare literal would end at the NUL.
         // The key test reads `ScreenWidth ` up to the NUL and trims it, so the line is the
         // write's own to replace.
         o.before = std::string("[Video]\r\nScreenWidth \0=800\r\n", 27);
         o.writer = o.roomyWriter = o.program = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n";
         o.readBefore = Read({{"Video", {"ScreenWidth"}}, {"", {}}}, "", "");
         o.readAfter = Read({{"Video", {"ScreenWidth=1024", "ScreenHeight=768"}}, {"", {}}}, "1024", "768");
     },
     ""},
    {"blanks round '=' kept by the write, refused",
     [](Observed& o) {
         o.before = "[Video]\r\n  ScreenWidth = 800\r\nScreenHeight =600\r\n";
         o.writer = o.roomyWriter = "[Video]\r\n  ScreenWidth = 1024\r\nScreenHeight =768\r\n";
         // The entries keep their blanks; the key test trims them, so both old entries count as
         // replaced and nothing is lost.
         o.readBefore = Read({{"Video", {"  ScreenWidth = 800", "ScreenHeight =600"}}, {"", {}}}, "800", "600");
         o.readAfter = Read({{"Video", {"  ScreenWidth = 1024", "ScreenHeight =768"}}, {"", {}}}, "1024", "768");
         refused(o);
     },
     lostNothing},
    {"a UTF-16 file's last line cut",
     [](Observed& o) {
         // The literal is split before "1" because \0 followed by a digit would be read as one
         // longer octal escape. The 22 bytes are the mark, 10 for `[V]` and its line end, and 10
         // for `x=1` and its own; the writer's 12 stop after the first line.
         o.before = std::string("\xFF\xFE[\0V\0]\0\r\0\n\0x\0=\0" "1\0\r\0\n\0", 22);
         o.writer = o.program = std::string("\xFF\xFE[\0V\0]\0\r\0\n\0", 12);
         o.roomyWriter = o.before;
         // Equal readings that already hold the new values hide the cut from the reader's side, so
         // only the line `x=1` can show the loss.
         o.readBefore = o.readAfter = Read({{"", {}}}, "1024", "768");
     },
     lostSomething},

};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of a dump
// of its bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class WindowsVerdictRows : public ::testing::TestWithParam<Row> {};

TEST_P(WindowsVerdictRows, HoldsTheProgramToTheWriterAndItsLosses)
{
    const Row& row = GetParam();
    // A new observation for each row, so that no row's change reaches another.
    Observed o = Base();
    row.change(o);
    const proof::Verdict verdict = proof::JudgeWindowsSave(o);
    EXPECT_EQ(verdict.kind, row.fault) << row.name << ": " << verdict.fault.value_or("no fault");
}

INSTANTIATE_TEST_SUITE_P(WindowsVerdict, WindowsVerdictRows, ::testing::ValuesIn(kRows), NamedRow());

} // namespace

// Where a cut sized for the generator's shapes cuts: before the last line, or its end alone.
TEST(WindowsVerdict, CutsTakeTheLastLineOrItsEnd)
{
    // Split after the mark because "a" is a hex digit and would be drawn into the \xFE escape.
    // Each text is 2 bytes of mark and two lines of 6, so the last line starts at 8.
    const std::string utf16le("\xFF\xFE" "a\0\r\0\n\0b\0\r\0\n\0", 14), utf16be("\xFE\xFF\0a\0\r\0\n\0b\0\r\0\n", 14);
    EXPECT_EQ(proof::LastLineStart("a\r\nb=1\r\n", false), 3u);
    EXPECT_EQ(proof::LastLineStart("a\nb=1", false), 2u);
    // With one line only, the last line is the whole text and starts at 0.
    EXPECT_EQ(proof::LastLineStart("b=1\r\n", false), 0u);
    EXPECT_EQ(proof::LastLineStart(utf16le, false), 8u);
    EXPECT_EQ(proof::LastLineStart(utf16be, true), 8u);
    EXPECT_EQ(proof::LastLineStart(utf16be, false), 12u); // byte by byte, as Windows reads it: "\0" last
    // With the last argument true the result is where the last line's end begins: 3 for the first
    // line and its end, then 3 for `b=1`, makes 6.
    EXPECT_EQ(proof::LastLineStart("a\r\nb=1\r\n", false, true), 6u);
    EXPECT_EQ(proof::LastLineStart(utf16le.substr(0, 8), false, true), 4u);
}

