// The verdict on a save against Wine, on observations written out by hand: each way it can go.
#include "WineVerdict.h"

#include "Rows.h"

#include "IniFiles.h"
#include "TextRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using proof::JudgeWineSave;
using proof::WineObservation;

namespace {

// The bytes count here: kAudioCut and the full-disk rows cut kVideo1024 from its end, so it has to
// end in Volume=3 and one CR LF. The two texts differ in the two values alone, the only lines
// WineLost lets go. The ;note line is in neither reader view below, so only the comparison of
// lines can notice it gone.
const std::string kVideo800 = "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n;note\r\n[Audio]\r\nVolume=3\r\n";
const std::string kVideo1024 = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n;note\r\n[Audio]\r\nVolume=3\r\n";

// [Video] with both keys, a comment and a later section, saved at 1024x768 as the writer saves it.
WineObservation Saved()
{
    WineObservation o;
    o.path = "C:\\Games\\Sun\\sun.ini";
    o.width = "1024";
    o.height = "768";
    // An unchanged rewrite gives the same bytes, so from `rewritten` to `platform` the lines
    // ScreenWidth=800 and ScreenHeight=600 go, and both are excused as the ones replaced.
    o.before = o.rewritten = kVideo800;
    // Outside the odd UTF-16 and full-disk cases a save must match the platform byte for byte. A
    // row about the writer's own lost line therefore sets both files, or it would fail on the
    // difference first.
    o.platform = o.program = kVideo1024;
    o.rounds = 2;
    // WhatWinesWriterLost pairs the two views index by index, so the sections keep the same order
    // in both. The last one, with the empty name, holds what stands before any header, here
    // nothing.
    o.readBefore = {{u"Video", {u"ScreenWidth=800", u"ScreenHeight=600"}}, {u"Audio", {u"Volume=3"}}, {u"", {}}};
    o.readAfter = {{u"Video", {u"ScreenWidth=1024", u"ScreenHeight=768"}}, {u"Audio", {u"Volume=3"}}, {u"", {}}};
    o.platformRead = {u"1024", u"768"};
    return o;
}

// Copies `before` as it stands at the call, so a row that changes `before` or calls OddUtf16 must
// do so first, and a row that wants another message sets `error` afterwards.
void Refuse(WineObservation& o)
{
    o.error = UnableToWrite(o.path);
    o.program = o.before;
}

// A UTF-16 file of odd length, its last line the one that holds the unknowable character.
void OddUtf16(WineObservation& o)
{
    // FF FE is the little-endian UTF-16 mark. With two bytes for each of n units and the single x,
    // the size is 2 + 2n + 1, which is odd.
    const auto file = [](std::u16string_view text) { return "\xFF\xFE" + rules::Utf16Bytes(text) + "x"; };
    o.oddUtf16 = true;
    // The question mark is a last line of its own, so when JudgeWineSave drops the last line it
    // still demands Volume=3. ScreenHeight is absent and gets added, so only the width line is
    // replaced.
    o.before = o.rewritten = file(u"[Video]\r\nScreenWidth=800\r\n[Audio]\r\nVolume=3\r\n?");
    o.platform = o.program = file(u"[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Audio]\r\nVolume=3\r\n?");
    o.programRead = {u"1024", u"768"};
}

// On a full disk, the writer's own save there left `full`.
void OnAFullDisk(WineObservation& o, std::string full)
{
    o.fullDisk = true;
    o.platformFull = std::move(full);
    // Both new values are readable, so whether the disk cut anything rests on the lines of `full`
    // alone. A row whose cut falls inside a value overwrites one of these after the call: a height
    // read as 76 counts as a cut even where no line is missing.
    o.platformFullRead = {u"1024", u"768"};
}

// Eight bytes of the entry and two of its line end make the 10, so the text stops right after the
// [Audio] line. Taking off 2 would cut a line end alone, which is judged by another rule.
const std::string kAudioCut = kVideo1024.substr(0, kVideo1024.size() - 10); // "Volume=3" gone

// `fault` is compared with the verdict's kind, the fixed text without file contents. `demanded` is
// independent of it: a correct refusal after a loss has no fault, yet is demanded.
struct Row {
    const char* name;
    std::function<void(WineObservation&)> change;
    std::string fault; // "" where none
    bool demanded;     // the platform's writer lost something
};

// These must match the texts given to Fault and those of RefusalBroken letter for letter. They
// stand before kRows because objects of one source file are initialised in order, and the rows
// copy them.
const std::string kLostNothing = "refused, though the platform's writer lost nothing and saved",
                  kLostSomething = "saved, though the platform's writer lost something",
                  kNotAsItWas = "refused, but the file is not as it was", kOtherMessage = "refused with another message",
                  kOddSaved = "saved a UTF-16 file of odd length without both new values or every known line",
                  kCutSaved = "saved on a full disk, where the platform's writer lost part of the file",
                  kEndsCut = "on a full disk that cut line ends alone, neither saved as the writer saves it nor refused";

// Each change is applied to a fresh Saved(), which passes, so what the row alters is what decides
// its verdict.
const Row kRows[] = {
    {"saved as the writer saves it", [](WineObservation&) {}, "", false},
    {"saved, other bytes", [](WineObservation& o) { o.program = "[Video]\r\nScreenWidth = 1024\r\n"; },
     "saved, but not as the platform's writer saves it", false},
    {"saved, the new height not read", [](WineObservation& o) { o.platformRead.height = u"600"; }, kLostSomething, true},
    {"saved, the new width not read", [](WineObservation& o) { o.platformRead.width = u"800"; }, kLostSomething, true},
    {"saved, a section the reader listed gone",
     [](WineObservation& o) { o.readAfter.erase(o.readAfter.begin() + 1); }, kLostSomething, true},
    {"saved, a section found under another name",
     [](WineObservation& o) { o.readAfter[1].first = u"Sound"; }, kLostSomething, true},
    {"saved, an entry of a later section gone", [](WineObservation& o) { o.readAfter[1].second.clear(); },
     kLostSomething, true},
    {"saved, an entry of [Video] gone beside the keys",
     [](WineObservation& o) { o.readBefore[0].second.push_back(u"StretchMovies=yes"); }, kLostSomething, true},
    {"saved, a comment gone, which no reader shows",
     [](WineObservation& o) { o.platform = o.program = "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Audio]\r\nVolume=3\r\n"; },
     kLostSomething, true},
    {"saved, a later duplicate of a key gone",
     [](WineObservation& o) {
         // Two width lines and one height line are now missing from `platform`. One of each key is
         // excused, which leaves one width line as the loss. The views stay as they were, so the
         // lines alone must show it.
         o.rewritten = "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\nScreenWidth=640\r\n;note\r\n[Audio]\r\nVolume=3\r\n";
     },
     kLostSomething, true},
    {"saved, a later duplicate of a key gone from the entries",
     [](WineObservation& o) { o.readBefore[0].second.push_back(u"ScreenWidth=640"); }, kLostSomething, true},
    {"saved, blanks round a name and a value trimmed after a NUL",
     [](WineObservation& o) {
         // Bare makes "Volume=3" of this entry, and the name must likewise come out as "Audio", or
         // the section would count as lost.
         o.readBefore[1] = {u"Audio \x1A", {u"Volume\t= 3 "}};
         // The NUL is added as a string of length one, since a NUL inside the literal would end it
         // there. Trimming takes the NUL off first and then the blank before it.
         o.rewritten = "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n;note\r\n[Audio]\r\nVolume=3 " + std::string(1, '\0') + "\r\n";
     },
     "", false},
    {"saved, [Video] added at the end",
     [](WineObservation& o) {
         o.before = o.rewritten = "[Audio]\r\nVolume=3\r\n";
         o.platform = o.program = "[Audio]\r\nVolume=3\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n";
         o.readBefore = {{u"Audio", {u"Volume=3"}}, {u"", {}}};
         // One section more than before, so the last but one, Video, is dropped before pairing.
         // Audio then meets Audio, and the empty name meets the empty name.
         o.readAfter = {{u"Audio", {u"Volume=3"}}, {u"Video", {u"ScreenWidth=1024", u"ScreenHeight=768"}}, {u"", {}}};
     },
     "", false},
    {"refused where nothing was lost", Refuse, kLostNothing, false},
    {"refused where the writer lost an entry",
     [](WineObservation& o) { o.readAfter[1].second.clear(); Refuse(o); }, "", true},
    {"refused where the writer lost a line",
     [](WineObservation& o) { o.platform = kAudioCut; Refuse(o); }, "", true},
    {"refused, another message", [](WineObservation& o) { o.readAfter[1].second.clear(); Refuse(o); o.error = "Unable to write"; },
     kOtherMessage, true},
    {"refused, the file left as written", [](WineObservation& o) { o.readAfter[1].second.clear(); o.error = UnableToWrite(o.path); },
     kNotAsItWas, true},
    {"missing, refused and still missing",
     [](WineObservation& o) {
         // Cleared before Refuse, which then copies the missing file into `program`. With nothing
         // there before, no section or line can be lost.
         o.before = o.rewritten = std::nullopt;
         o.readBefore = {};
         Refuse(o);
     },
     kLostNothing, false},
    {"missing, refused and left made",
     [](WineObservation& o) {
         o.before = o.rewritten = std::nullopt;
         o.readBefore = {};
         // Refuse is not called, so `program` still holds the saved text where no file was. The
         // broken refusal is told ahead of the writer having lost nothing.
         o.error = UnableToWrite(o.path);
     },
     kNotAsItWas, false},
    {"odd UTF-16, refused though nothing was lost", [](WineObservation& o) { OddUtf16(o); Refuse(o); }, "", false},
    {"odd UTF-16, saved with its last line read otherwise",
     [](WineObservation& o) {
         OddUtf16(o);
         // The last three bytes are the question mark's two and the x. Replacing them changes only
         // the last line, so the save differs from `platform` and still holds.
         o.program = o.program->substr(0, o.program->size() - 3) + "!" + std::string(1, '\0') + "y";
     },
     "", false},
    {"odd UTF-16, saved without the new height", [](WineObservation& o) { OddUtf16(o); o.programRead.height = u"76"; },
     kOddSaved, false},
    {"odd UTF-16, saved without a known line",
     [](WineObservation& o) { OddUtf16(o); o.program = "\xFF\xFE" + rules::Utf16Bytes(u"[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n?") + "x"; },
     kOddSaved, false},
    {"full disk with room after all, saved as the writer saves it", [](WineObservation& o) { OnAFullDisk(o, kVideo1024); }, "", false},
    {"full disk with room after all, refused", [](WineObservation& o) { OnAFullDisk(o, kVideo1024); Refuse(o); }, kLostNothing, false},
    {"full disk cut a line, saved", [](WineObservation& o) { OnAFullDisk(o, kAudioCut); o.program = kAudioCut; }, kCutSaved, true},
    {"full disk cut a line, refused", [](WineObservation& o) { OnAFullDisk(o, kAudioCut); Refuse(o); }, "", true},
    {"full disk cut into the new height, refused",
     [](WineObservation& o) { OnAFullDisk(o, kVideo1024); o.platformFullRead.height = u"76"; Refuse(o); }, "", true},
    {"full disk cut into the new height, saved",
     [](WineObservation& o) { OnAFullDisk(o, kVideo1024); o.platformFullRead.height = u"76"; }, kCutSaved, true},
    {"full disk cut a line, refused with another message",
     [](WineObservation& o) { OnAFullDisk(o, kAudioCut); Refuse(o); o.error = "Unable to write"; }, kOtherMessage, true},
    {"full disk cut a line, refused, the file left as cut",
     [](WineObservation& o) { OnAFullDisk(o, kAudioCut); o.error = UnableToWrite(o.path); o.program = kAudioCut; },
     kNotAsItWas, true},
    {"full disk cut the last line end, saved as cut",
     [](WineObservation& o) { OnAFullDisk(o, kVideo1024.substr(0, kVideo1024.size() - 2)); o.program = o.platformFull; },
     "", false},
    {"full disk cut the last line end, refused",
     [](WineObservation& o) { OnAFullDisk(o, kVideo1024.substr(0, kVideo1024.size() - 2)); Refuse(o); }, "", false},
    {"full disk cut the last line end, saved whole",
     [](WineObservation& o) { OnAFullDisk(o, kVideo1024.substr(0, kVideo1024.size() - 2)); }, kEndsCut, false},
};

// GoogleTest finds this through the namespace of Row and prints the name in place of the object's
// raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

} // namespace

class WineVerdictRows : public ::testing::TestWithParam<Row> {};

TEST_P(WineVerdictRows, HoldsTheProgramToTheWriterAndItsLosses)
{
    const Row& row = GetParam();
    WineObservation o = Saved();
    row.change(o);
    const proof::WineVerdict verdict = JudgeWineSave(o);
    // The full fault text is shown only on a mismatch, since it carries file contents that the
    // rows do not spell out.
    EXPECT_EQ(verdict.kind, row.fault) << row.name << ": " << verdict.fault.value_or("no fault");
    EXPECT_EQ(verdict.demanded, row.demanded) << row.name;
    // Holds for faulty saves and refusals too, as it depends on `error` alone.
    EXPECT_EQ(verdict.saved, !o.error) << row.name;
}

INSTANTIATE_TEST_SUITE_P(WineVerdict, WineVerdictRows, ::testing::ValuesIn(kRows), NamedRow());

// A cut counts as one where the writer lost a line or a value on the full disk, and as one of a
// later duplicate in [Video] where that line, made last for it, went alone.
TEST(WineVerdict, CountsTheCutsOfAFullDisk)
{
    // The added line is 15 characters and a line end, 17 bytes in all, so cutting 17 leaves the
    // second [Video] header in place.
    const std::string duplicate = kVideo1024 + "[Video]\r\nScreenWidth=640\r\n";
    // ScreenWidth=640 stands here twice. When both go, the last lost line still equals the
    // duplicate, and only the count of two lost lines tells that it did not go alone.
    const std::string twice = "[Video]\r\nScreenWidth=1024\r\nScreenWidth=640\r\nScreenHeight=768\r\n[Video]\r\nScreenWidth=640\r\n";
    struct Case {
        const char* name;
        std::string roomy, full;
        bool videoDuplicateLast, cut, duplicateCut;
    } cases[] = {
        {"room after all", duplicate, duplicate, true, false, false},
        {"the line ends alone", duplicate, duplicate.substr(0, duplicate.size() - 2), true, false, false},
        {"the duplicate alone", duplicate, duplicate.substr(0, duplicate.size() - 17), true, true, true},
        {"the duplicate alone, not made last for it", duplicate, duplicate.substr(0, duplicate.size() - 17), false, true, false},
        {"the duplicate and more", duplicate, kAudioCut, true, true, false},
        {"the duplicate and an earlier line like it", twice, "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Video]\r\n",
         true, true, false},
    };
    for (const Case& c : cases) {
        WineObservation o = Saved();
        o.platform = o.program = c.roomy;
        OnAFullDisk(o, c.full);
        o.videoDuplicateLast = c.videoDuplicateLast;
        // A refusal with the file kept suits the rows that cut a line. Where there was room after
        // all it is itself a fault, which is not checked here: only the two counts are.
        Refuse(o);
        const proof::WineVerdict verdict = JudgeWineSave(o);
        EXPECT_EQ(verdict.cut, c.cut) << c.name;
        EXPECT_EQ(verdict.duplicateCut, c.duplicateCut) << c.name;
    }
}
