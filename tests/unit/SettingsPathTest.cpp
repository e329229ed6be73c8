/*
 * Checks the settings path derived from each program path in the shared cases, and the text box
 * that the derivation works in. The box keeps its state between calls, so fresh and reused boxes
 * are both tried.
 */
#include "PathCases.h"
#include "SettingsPath.h"

#include <gtest/gtest.h>

using resolution::SettingsPath;
using resolution::TextScratchBox;


TEST(SettingsPath, IsSunIniInTheProgramsFolder)
{
    for (const auto& c : kPathCases) {
        TextScratchBox box;
        EXPECT_EQ(SettingsPath(c.programPath, box), c.settingsPath) << c.programPath;
    }
}

TEST(SettingsPath, CutsTheFileNameAndTheBackslashBeforeItOrAPathWithoutOneWhole)
{
    // The 12 characters of the name plus its backslash make 13; with no backslash the whole text
    // counts.
    EXPECT_EQ(resolution::FileNameCutLength("C:\\Games\\tolvimar.exe"), 13);
    EXPECT_EQ(resolution::FileNameCutLength("tolvimar.exe"), 12);
    EXPECT_EQ(resolution::FileNameCutLength(""), 0);
}

TEST(SettingsPath, LeavesTheFolderTextAndItsLengthInTheBox)
{
    TextScratchBox box;
    SettingsPath("C:\\Games\\Sun\\tolvimar.exe", box);
    EXPECT_EQ(box.Text(), "C:\\Games\\Sun");
    EXPECT_EQ(box.MaxLength(), 12);
}

TEST(SettingsPath, NothingLeftInTheBoxChangesTheNextResult)
{
    // One box for every call, as the window keeps one; each call starts from the whole path.
    TextScratchBox box;
    box.SetText("left over from somewhere else entirely");
    box.SetMaxLength(3);
    box.SetSelStart(5);
    box.SetSelLength(20);
    for (const auto& c : kPathCases)
        EXPECT_EQ(SettingsPath(c.programPath, box), c.settingsPath) << c.programPath;
    // Going backwards gives the paths other predecessors in the box than the first pass did.
    for (auto it = std::rbegin(kPathCases); it != std::rend(kPathCases); ++it)
        EXPECT_EQ(SettingsPath(it->programPath, box), it->settingsPath) << it->programPath;
}

TEST(TextScratchBox, ClampsTheSelectionLikeAnEditControl)
{
    TextScratchBox box;
    box.SetText("abcdef");
    box.SetSelStart(4);
    // From 4 only two of six characters remain, so 99 selects "ef".
    box.SetSelLength(99);
    box.SetSelText("XY");
    EXPECT_EQ(box.Text(), "abcdXY");
    // A start of -3 counts as 0, so "ab" is selected and the empty text deletes it.
    box.SetSelStart(-3);
    box.SetSelLength(2);
    box.SetSelText("");
    EXPECT_EQ(box.Text(), "cdXY");
}
