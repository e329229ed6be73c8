// Each judge of a save on small records of what a save observed: a row it must pass and the rows
// it must refuse. The bytes are written out by hand here, as the platform would have left them.
#include "Rows.h"
#include "SaveJudges.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace resolution;

namespace {

const ScreenSize k1024{"1024", "768"};

// A literal with the NULs inside it.
template <std::size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

// A save under Wine: `after` as its writer left it, after `rounds` rewrites.
SaveEvidence Rewritten(std::string before, std::string after, ProfileReading readBefore, ProfileReading readAfter,
                       int rounds = 2)
{
    SaveEvidence save;
    save.before = std::move(before);
    save.after = std::move(after);
    save.readBefore = std::move(readBefore);
    save.readAfter = std::move(readAfter);
    save.rounds = rounds;
    return save;
}

// A save on Windows, which edits in place: the section names its reader gave before, and what its
// key reader gives after it.
SaveEvidence EditedInPlace(std::string before, std::string after, std::vector<std::string> names = {"Video"},
                           std::string widthRead = "1024", std::string heightRead = "768")
{
    SaveEvidence save;
    save.readBefore.sectionNames = std::move(names);
    save.before = std::move(before);
    save.after = std::move(after);
    save.widthRead = std::move(widthRead);
    save.heightRead = std::move(heightRead);
    save.mark = ProfileMarks::Windows;
    save.rewritesWholeFile = false;
    return save;
}

// Rows of a judge: the record of what a save observed, and whether the judge keeps the save.
struct Row {
    const char* name;
    SaveEvidence save;
    bool kept;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// A save under Wine whose readers gave only `video` for [Video] after it.
SaveEvidence VideoReadAfter(std::vector<std::string> video)
{
    return Rewritten("", "", {}, {{"Video"}, std::move(video)});
}

const Row kNewValues[] = {
    {"both first entries", VideoReadAfter({"ScreenWidth=1024", "ScreenHeight=768"}), true},
    {"an older width first", VideoReadAfter({"ScreenWidth=800", "ScreenWidth=1024", "ScreenHeight=768"}), false},
    {"the height missing", VideoReadAfter({"ScreenWidth=1024"}), false},
    // In place, the line may keep the player's blanks; the key reader trims them.
    {"in place, what the key reader gives", EditedInPlace("", ""), true},
    {"in place, another height", EditedInPlace("", "", {}, "1024", "600"), false},
};

// The reading before each save of the rows of StillReadsWhatItRead.
const ProfileReading kReadBefore{{"Options", "Video"}, {"ScreenWidth=640", "Allow=yes", "ScreenWidth=640"}};

SaveEvidence ReadAfter(ProfileReading after) { return Rewritten("", "", kReadBefore, std::move(after)); }

const Row kStillRead[] = {
    {"the width set", ReadAfter({{"Options", "Video"}, {"ScreenWidth=1024", "Allow=yes", "ScreenWidth=640", "ScreenHeight=768"}}), true},
    {"a blank before a NUL trimmed", ReadAfter({{"Options ", "Video"}, {"ScreenWidth=640", "Allow = yes", "ScreenWidth=640"}}), true},
    {"a section gone", ReadAfter({{"Video"}, {"ScreenWidth=1024", "Allow=yes", "ScreenWidth=640"}}), false},
    {"an entry gone", ReadAfter({{"Options", "Video"}, {"ScreenWidth=1024", "ScreenWidth=640"}}), false},
    // The new value's entry must not stand in for a later duplicate of its key.
    {"the later duplicate gone", ReadAfter({{"Options", "Video"}, {"ScreenWidth=640", "Allow=yes"}}), false},
    {"an entry's value changed", ReadAfter({{"Options", "Video"}, {"ScreenWidth=1024", "Allow=no", "ScreenWidth=640"}}), false},
    {"an entry's name changed", ReadAfter({{"Options", "Video"}, {"ScreenWidth=1024", "Allowed=yes", "ScreenWidth=640"}}), false},
    // Its name and what it held alike, taken whole: only the '=' tells them apart.
    {"an entry come to be its key alone", Rewritten("", "", {{"Video"}, {"yes=yes"}}, {{"Video"}, {"yes"}}), false},
    {"a key alone come to be an entry", Rewritten("", "", {{"Video"}, {"yes"}}, {{"Video"}, {"yes=yes"}}), false},
    {"a key alone changed", Rewritten("", "", {{"Video"}, {"yes"}}, {{"Video"}, {"no"}}), false},
};

SaveEvidence Files(std::string before, std::string after) { return Rewritten(std::move(before), std::move(after), {}, {}); }

const Row kLinesThroughRewrites[] = {
    {"values set in place", Files("[Video]\r\nA=1\r\nScreenWidth=800\r\n", "[Video]\r\nA=1\r\nScreenWidth=1024\r\nScreenHeight=768\r\n"), true},
    {"Video added at the end", Files("[Audio]\r\nV=1\r\n", "[Audio]\r\nV=1\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n"), true},
    {"a comment lost", Files("[Audio]\r\n;c\r\nV=1\r\n", "[Audio]\r\nV=1\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n"), false},
    {"Video added though there was one", Files("[Video]\r\nA=1\r\n", "[Video]\r\nA=1\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n"), false},
    // A header that holds a NUL is not Video to the first write, which adds one; the
    // rewrite cuts the name at the NUL, so the second write finds the old one.
    {"Video added where the first write found none",
     Files(Bytes("[VIDEO\t \0]\r\nScreenHeight=600\r\n"), "[VIDEO]\r\nScreenHeight=768\r\n[Video]\r\nScreenWidth=1024\r\n"), true},
    {"the later duplicate of a key cut off",
     Files("[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\nScreenWidth=1024\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n"), false},
    {"another section's line of a key cut off",
     Files("[Video]\r\nScreenWidth=800\r\n[Old]\r\nScreenWidth=640\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Old]\r\n"), false},
    {"a section lost", Files("[Video]\r\n[A]\r\n[B]\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[A]\r\n"), false},
    {"a section renamed", Files("[Video]\r\n[A]\r\nx=1\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[B]\r\nx=1\r\n"), false},
    {"two sections added", Files("[A]\r\n", "[A]\r\n[Video]\r\nScreenWidth=1024\r\n[Video]\r\nScreenHeight=768\r\n"), false},
    {"a section added, not Video", Files("[A]\r\n", "[A]\r\n[B]\r\n"), false},
    {"a line before any header lost", Files("a=1\r\n[Video]\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n"), false},
};

const Row kEntriesThroughRewrites[] = {
    {"values set", Files("[Video]\r\nScreenWidth=800\r\n[A]\r\nx=1\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[A]\r\nx=1\r\n"), true},
    // "[a \0]" comes to be found behind "[A]" once the rewrite trims it.
    {"a section found behind another of its name", Files(Bytes("[A]\r\nx=1\r\n[a \0]\r\ny=2\r\n"), "[A]\r\nx=1\r\n[a ]\r\ny=2\r\n"), false},
    {"an entry cut off", Files("[A]\r\nx=1\r\ny=2\r\n", "[A]\r\nx=1\r\n"), false},
    {"the later duplicate of a key cut off",
     Files("[Video]\r\nScreenWidth=800\r\nScreenWidth=1024\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n"), false},
};

// The last argument: the sections as the reader listed them before.
const Row kLinesInPlace[] = {
    {"the line as the player spaced it", EditedInPlace("[Video]\r\n  ScreenWidth = 800\r\n;c\r\n", "[Video]\r\n  ScreenWidth = 1024\r\nScreenHeight=768\r\n;c\r\n", {"Video"}), true},
    {"the line rewritten whole", EditedInPlace("[Video]\r\nScreenWidth\t=800\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", {"Video"}), true},
    {"a UTF-8 mark glued to the header: Video added",
     EditedInPlace("\xEF\xBB\xBF[Video]\r\nScreenWidth=800\r\n", "\xEF\xBB\xBF[Video]\r\nScreenWidth=800\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", {}), true},
    // Whether 0x1A is a blank to Windows is not recorded; its list of sections tells.
    {"a header only Wine's blanks make, not listed",
     EditedInPlace("\x1A[Video]]\r\n[Video]\r\nScreenHeight\t=\t600\r\n", "\x1A[Video]]\r\n[Video]\r\nScreenHeight=768\r\nScreenWidth=1024\r\n", {"Video"}), true},
    {"a header only Wine's blanks make, listed",
     EditedInPlace("\x1A[Video]\r\nScreenWidth=1024\r\n[Video]\r\nScreenWidth=640\r\n", "\x1A[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Video]\r\n", {"Video", "Video"}), false},
    {"sections no reading finds", EditedInPlace("[Video]\r\nScreenWidth=800\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", {"Other"}), false},
    {"another section's line of a key cut off",
     EditedInPlace("[Video]\r\nScreenWidth=800\r\n[Old]\r\nScreenWidth=640\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Old]\r\n", {"Video", "Old"}), false},
    {"the later duplicate of a key cut off",
     EditedInPlace("[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\nScreenWidth=1024\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", {"Video"}), false},
    {"a second Video's line of a key cut off",
     EditedInPlace("[Video]\r\nScreenWidth=800\r\n[Video]\r\nScreenHeight=600\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Video]\r\n", {"Video", "Video"}), false},
    {"a line with no equals sign lost", EditedInPlace("[Video]\r\nFlag\r\nScreenWidth=800\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", {"Video"}), false},
};

const Row kNothingAddedInPlace[] = {
    {"the line as the player spaced it", EditedInPlace("[Video]\r\n  ScreenWidth = 800\r\n;c\r\n", "[Video]\r\n  ScreenWidth = 1024\r\nScreenHeight=768\r\n;c\r\n", {"Video"}), true},
    {"Video added at the end", EditedInPlace("[A]\r\nx=1", "[A]\r\nx=1\r\n\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", {"A"}), true},
    {"a fragment of a key's line", EditedInPlace("[Video]\r\nScreenWidth=800\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\nScreenHei", {"Video"}), false},
    {"a Video header where there was one", EditedInPlace("[Video]\r\nx=1\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\nx=1\r\n[Video]\r\n", {"Video"}), false},
    {"a header of another name", EditedInPlace("[A]\r\nx=1\r\n", "[A]\r\nx=1\r\n[Vid]\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", {"A"}), false},
};

const std::string kTwoSections = "[Video]\r\nScreenWidth=800\r\n[A]\r\nx=1\r\n";

SaveEvidence InPlace(SaveEvidence save)
{
    save.rewritesWholeFile = false;
    return save;
}

const Row kReadAsThePlatform[] = {
    {"the sections and entries its reader gave", Rewritten(kTwoSections, "", {{"Video", "A"}, {"ScreenWidth=800"}}, {}), true},
    {"a section its reader did not list", Rewritten(kTwoSections, "", {{"Video"}, {"ScreenWidth=800"}}, {}), false},
    {"an entry its reader gave otherwise", Rewritten(kTwoSections, "", {{"Video", "A"}, {"ScreenWidth=8OO"}}, {}), false},
    {"a platform that edits in place", InPlace(Rewritten(kTwoSections, "", {{"Video", "A"}, {"ScreenWidth=800"}}, {})), false},
    // An ANSI file's names compare in their ASCII shape, each run of other characters as one:
    // the code page may make one byte of several, or several of one.
    {"a name beyond ASCII as the code page gives it", Rewritten("[Vid\xE9\xE9o]\r\n", "", {{"Vid\xC3\xA9o"}, {}}, {}), true},
    {"a name's letter beyond ASCII not given", Rewritten("[A\xE9]\r\n", "", {{"A"}, {}}, {}), false},
    {"a UTF-8 file's name given with another letter", Rewritten("\xEF\xBB\xBF[A\xC3\xA9]\r\n", "", {{"A\xC3\xA8"}, {}}, {}), false},
};

class NewValues : public ::testing::TestWithParam<Row> {};
class StillRead : public ::testing::TestWithParam<Row> {};
class LinesThroughRewrites : public ::testing::TestWithParam<Row> {};
class NothingAddedEditingInPlace : public ::testing::TestWithParam<Row> {};
class EntriesThroughRewrites : public ::testing::TestWithParam<Row> {};
class LinesInPlace : public ::testing::TestWithParam<Row> {};
class ReadAsThePlatform : public ::testing::TestWithParam<Row> {};

} // namespace

TEST_P(NewValues, AreTheFirstEntriesOrWhatTheKeyReaderGives)
{
    EXPECT_EQ(ReadsTheNewValues(GetParam().save, k1024), GetParam().kept);
}
INSTANTIATE_TEST_SUITE_P(SaveJudges, NewValues, ::testing::ValuesIn(kNewValues), NamedRow());

TEST_P(StillRead, WhatTheReaderReadTheTwoKeysFirstEntriesAside)
{
    EXPECT_EQ(StillReadsWhatItRead(GetParam().save), GetParam().kept);
}
INSTANTIATE_TEST_SUITE_P(SaveJudges, StillRead, ::testing::ValuesIn(kStillRead), NamedRow());

TEST_P(LinesThroughRewrites, KeepEachSectionsLinesAndAddVideoOnlyWhereTheWriteFoundNone)
{
    EXPECT_EQ(LinesKeptThroughRewrites(GetParam().save), GetParam().kept);
}
INSTANTIATE_TEST_SUITE_P(SaveJudges, LinesThroughRewrites, ::testing::ValuesIn(kLinesThroughRewrites), NamedRow());

TEST_P(NothingAddedEditingInPlace, ButTheTwoKeysLinesBlankLinesAndAVideoHeaderWhereThereWasNone)
{
    EXPECT_EQ(NothingAddedInPlace(GetParam().save), GetParam().kept);
}
INSTANTIATE_TEST_SUITE_P(SaveJudges, NothingAddedEditingInPlace, ::testing::ValuesIn(kNothingAddedInPlace), NamedRow());

TEST_P(EntriesThroughRewrites, AreFoundByTheirSectionsNames)
{
    EXPECT_EQ(EntriesKeptThroughRewrites(GetParam().save), GetParam().kept);
}
INSTANTIATE_TEST_SUITE_P(SaveJudges, EntriesThroughRewrites, ::testing::ValuesIn(kEntriesThroughRewrites), NamedRow());

TEST_P(LinesInPlace, MayChangeOnlyTheTwoKeysFirstLinesInTheFirstVideo)
{
    EXPECT_EQ(LinesKeptInPlace(GetParam().save), GetParam().kept);
}
INSTANTIATE_TEST_SUITE_P(SaveJudges, LinesInPlace, ::testing::ValuesIn(kLinesInPlace), NamedRow());

TEST_P(ReadAsThePlatform, TheRulesJudgeOnlyWhereTheyReadAsThePlatformAndItRewritesWholeFiles)
{
    EXPECT_EQ(RulesReadAsThePlatform(GetParam().save), GetParam().kept);
}
INSTANTIATE_TEST_SUITE_P(SaveJudges, ReadAsThePlatform, ::testing::ValuesIn(kReadAsThePlatform), NamedRow());

namespace {

// Text as a UTF-16 file with its mark, as Windows writes one.
std::string Utf16File(std::string_view ascii)
{
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii)
        bytes.append({c, '\0'});
    return bytes;
}

} // namespace

// A full disk that cut a UTF-16 file inside its last character leaves an odd byte. Read as a unit,
// as Wine reads it, the last line stands whole; whether Windows reads it is not known, and
// without it that line is lost.
TEST(SaveJudges, InPlaceAUtf16FileCutInsideItsLastCharacterIsRefused)
{
    const std::string before = Utf16File("[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\nA=13\r\n");
    const std::string whole = Utf16File("[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\nA=13\r\n");
    const auto saved = [&](std::string after) {
        SaveEvidence save = EditedInPlace(before, std::move(after));
        save.readAfter.sectionNames = save.readBefore.sectionNames;
        return SaveLostNothing(save, k1024);
    };
    EXPECT_TRUE(saved(whole));
    EXPECT_FALSE(saved(whole.substr(0, whole.size() - 5))); // "3" lacks its high byte, and the line end is gone
}

// A full disk that cut a line the writes added, in place, leaves its start behind: the save keeps
// no line that neither file holds.
TEST(SaveJudges, InPlaceAFragmentOfALineTheWritesAddedIsRefused)
{
    const std::string before = "[Video]\r\nScreenWidth=800\r\n";
    const auto saved = [&](std::string after) {
        SaveEvidence save = EditedInPlace(before, std::move(after));
        save.readAfter.sectionNames = save.readBefore.sectionNames;
        return SaveLostNothing(save, k1024);
    };
    EXPECT_TRUE(saved("[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n"));
    EXPECT_FALSE(saved("[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\nScreenHei"));
}
