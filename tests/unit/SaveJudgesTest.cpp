// Each judge of a save on small records of what a save observed: a row it must pass and the rows
// it must refuse. The bytes are written out by hand here, as the platform would have left them.
#include "SaveJudges.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace

TEST(SaveJudges, TheNewValuesAreTheFirstEntriesOrWhatTheKeyReaderGives)
{
    const auto wine = [](std::vector<std::string> video) {
        return Rewritten("", "", {}, {{"Video"}, std::move(video)});
    };
    EXPECT_TRUE(ReadsTheNewValues(wine({"ScreenWidth=1024", "ScreenHeight=768"}), k1024));
    EXPECT_FALSE(ReadsTheNewValues(wine({"ScreenWidth=800", "ScreenWidth=1024", "ScreenHeight=768"}), k1024));
    EXPECT_FALSE(ReadsTheNewValues(wine({"ScreenWidth=1024"}), k1024));
    // In place, the line may keep the player's blanks; the key reader trims them.
    EXPECT_TRUE(ReadsTheNewValues(EditedInPlace("", ""), k1024));
    EXPECT_FALSE(ReadsTheNewValues(EditedInPlace("", "", {}, "1024", "600"), k1024));
}

TEST(SaveJudges, WhatTheReaderReadIsStillReadTheTwoKeysFirstEntriesAside)
{
    const ProfileReading before{{"Options", "Video"}, {"ScreenWidth=640", "Allow=yes", "ScreenWidth=640"}};
    const struct {
        const char* what;
        ProfileReading after;
        bool kept;
    } rows[] = {
        {"the width set", {{"Options", "Video"}, {"ScreenWidth=1024", "Allow=yes", "ScreenWidth=640", "ScreenHeight=768"}}, true},
        {"a blank before a NUL trimmed", {{"Options ", "Video"}, {"ScreenWidth=640", "Allow = yes", "ScreenWidth=640"}}, true},
        {"a section gone", {{"Video"}, {"ScreenWidth=1024", "Allow=yes", "ScreenWidth=640"}}, false},
        {"an entry gone", {{"Options", "Video"}, {"ScreenWidth=1024", "ScreenWidth=640"}}, false},
        // The new value's entry must not stand in for a later duplicate of its key.
        {"the later duplicate gone", {{"Options", "Video"}, {"ScreenWidth=640", "Allow=yes"}}, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(StillReadsWhatItRead(Rewritten("", "", before, row.after)), row.kept) << row.what;
}

TEST(SaveJudges, LinesThroughRewritesKeepEachSectionsLinesAndAddVideoOnlyWhereTheWriteFoundNone)
{
    const struct {
        const char* what;
        std::string before, after;
        int rounds;
        bool kept;
    } rows[] = {
        {"values set in place", "[Video]\r\nA=1\r\nScreenWidth=800\r\n", "[Video]\r\nA=1\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", 2, true},
        {"Video added at the end", "[Audio]\r\nV=1\r\n", "[Audio]\r\nV=1\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", 2, true},
        {"a comment lost", "[Audio]\r\n;c\r\nV=1\r\n", "[Audio]\r\nV=1\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", 2, false},
        {"Video added though there was one", "[Video]\r\nA=1\r\n", "[Video]\r\nA=1\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", 2, false},
        // A header that holds a NUL is not Video to the first write, which adds one; the
        // rewrite cuts the name at the NUL, so the second write finds the old one.
        {"Video added where the first write found none",
         Bytes("[VIDEO\t \0]\r\nScreenHeight=600\r\n"),
         "[VIDEO]\r\nScreenHeight=768\r\n[Video]\r\nScreenWidth=1024\r\n", 2, true},
        {"the later duplicate of a key cut off", "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\nScreenWidth=1024\r\n",
         "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", 2, false},
        {"another section's line of a key cut off", "[Video]\r\nScreenWidth=800\r\n[Old]\r\nScreenWidth=640\r\n",
         "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Old]\r\n", 2, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LinesKeptThroughRewrites(Rewritten(row.before, row.after, {}, {}, row.rounds)), row.kept) << row.what;
}

TEST(SaveJudges, EntriesThroughRewritesAreFoundByTheirSectionsNames)
{
    const struct {
        const char* what;
        std::string before, after;
        bool kept;
    } rows[] = {
        {"values set", "[Video]\r\nScreenWidth=800\r\n[A]\r\nx=1\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[A]\r\nx=1\r\n", true},
        // "[a \0]" comes to be found behind "[A]" once the rewrite trims it.
        {"a section found behind another of its name", Bytes("[A]\r\nx=1\r\n[a \0]\r\ny=2\r\n"),
         "[A]\r\nx=1\r\n[a ]\r\ny=2\r\n", false},
        {"an entry cut off", "[A]\r\nx=1\r\ny=2\r\n", "[A]\r\nx=1\r\n", false},
        {"the later duplicate of a key cut off", "[Video]\r\nScreenWidth=800\r\nScreenWidth=1024\r\n",
         "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(EntriesKeptThroughRewrites(Rewritten(row.before, row.after, {}, {})), row.kept) << row.what;
}

TEST(SaveJudges, LinesInPlaceMayChangeOnlyTheTwoKeysFirstLinesInTheFirstVideo)
{
    const struct {
        const char* what;
        std::string before, after;
        std::vector<std::string> names; // as the reader listed them before
        bool kept;
    } rows[] = {
        {"the line as the player spaced it", "[Video]\r\n  ScreenWidth = 800\r\n;c\r\n", "[Video]\r\n  ScreenWidth = 1024\r\nScreenHeight=768\r\n;c\r\n", {"Video"}, true},
        {"the line rewritten whole", "[Video]\r\nScreenWidth\t=800\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", {"Video"}, true},
        {"a UTF-8 mark glued to the header: Video added", "\xEF\xBB\xBF[Video]\r\nScreenWidth=800\r\n",
         "\xEF\xBB\xBF[Video]\r\nScreenWidth=800\r\n[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", {}, true},
        // Whether 0x1A is a blank to Windows is not recorded; its list of sections tells.
        {"a header only Wine's blanks make, not listed", "\x1A[Video]]\r\n[Video]\r\nScreenHeight\t=\t600\r\n",
         "\x1A[Video]]\r\n[Video]\r\nScreenHeight=768\r\nScreenWidth=1024\r\n", {"Video"}, true},
        {"a header only Wine's blanks make, listed", "\x1A[Video]\r\nScreenWidth=1024\r\n[Video]\r\nScreenWidth=640\r\n",
         "\x1A[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Video]\r\n", {"Video", "Video"}, false},
        {"sections no reading finds", "[Video]\r\nScreenWidth=800\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", {"Other"}, false},
        {"another section's line of a key cut off", "[Video]\r\nScreenWidth=800\r\n[Old]\r\nScreenWidth=640\r\n",
         "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Old]\r\n", {"Video", "Old"}, false},
        {"the later duplicate of a key cut off", "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\nScreenWidth=1024\r\n",
         "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", {"Video"}, false},
        {"a second Video's line of a key cut off", "[Video]\r\nScreenWidth=800\r\n[Video]\r\nScreenHeight=600\r\n",
         "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n[Video]\r\n", {"Video", "Video"}, false},
        {"a line without '=' lost", "[Video]\r\nFlag\r\nScreenWidth=800\r\n", "[Video]\r\nScreenWidth=1024\r\nScreenHeight=768\r\n", {"Video"}, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LinesKeptInPlace(EditedInPlace(row.before, row.after, row.names)), row.kept) << row.what;
}

TEST(SaveJudges, TheRulesJudgeOnlyWhereTheyReadAsThePlatformAndItRewritesWholeFiles)
{
    const std::string file = "[Video]\r\nScreenWidth=800\r\n[A]\r\nx=1\r\n";
    const ProfileReading read{{"Video", "A"}, {"ScreenWidth=800"}};
    EXPECT_TRUE(RulesReadAsThePlatform(Rewritten(file, "", read, {})));
    EXPECT_FALSE(RulesReadAsThePlatform(Rewritten(file, "", {{"Video"}, {"ScreenWidth=800"}}, {})));
    EXPECT_FALSE(RulesReadAsThePlatform(Rewritten(file, "", {{"Video", "A"}, {"ScreenWidth=8OO"}}, {})));
    SaveEvidence inPlace = Rewritten(file, "", read, {});
    inPlace.rewritesWholeFile = false;
    EXPECT_FALSE(RulesReadAsThePlatform(inPlace));
}
