#include "SettingsPath.h"

#include <gtest/gtest.h>

using resolution::SettingsPath;
using resolution::TextScratchBox;

namespace {

struct PathCase {
    const char* programPath;
    const char* settingsPath;
};

// The settings file is always sun.ini in the program's own folder, whatever the program is called.
const PathCase kPathCases[] = {
    {"C:\\Games\\Sun\\tolvimar.exe", "C:\\Games\\Sun\\sun.ini"},
    {"C:\\tolvimar.exe", "C:\\sun.ini"},
    {"C:\\Games\\Sun\\sunshine.exe", "C:\\Games\\Sun\\sun.ini"},     // another twelve-character name
    {"C:\\Games\\Sun\\res.exe", "C:\\Games\\Sun\\sun.ini"},          // shorter name
    {"C:\\Games\\Sun\\tolvimar2.exe", "C:\\Games\\Sun\\sun.ini"},    // one character longer
    {"C:\\Games\\Sun\\tolvimar-v1.2.exe", "C:\\Games\\Sun\\sun.ini"}, // much longer
    {"C:\\abcdef.exe", "C:\\sun.ini"},                               // exactly 13 characters
    {"C:\\Gm\\abc.exe", "C:\\Gm\\sun.ini"},
    {"C:\\G\\a.exe", "C:\\G\\sun.ini"},                              // shorter than 13
    {"C:\\Program Files\\Tiberian Sun\\tolvimar.exe", "C:\\Program Files\\Tiberian Sun\\sun.ini"},
    {"\\\\server\\games\\TS\\tolvimar.exe", "\\\\server\\games\\TS\\sun.ini"},
    {"D:\\Spiele\\Tiberian Sun\\TOLVIMAR.EXE", "D:\\Spiele\\Tiberian Sun\\sun.ini"},
    {"C:\\Games\\Sun.v2\\tool", "C:\\Games\\Sun.v2\\sun.ini"},       // dots in the folder, none in the name
    {"tolvimar.exe", "\\sun.ini"},                                   // no folder at all
};

} // namespace

TEST(SettingsPath, IsSunIniInTheProgramsFolder)
{
    for (const auto& c : kPathCases) {
        TextScratchBox box;
        EXPECT_EQ(SettingsPath(c.programPath, box), c.settingsPath) << c.programPath;
    }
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
    for (auto it = std::rbegin(kPathCases); it != std::rend(kPathCases); ++it)
        EXPECT_EQ(SettingsPath(it->programPath, box), it->settingsPath) << it->programPath;
}

TEST(TextScratchBox, ClampsTheSelectionLikeAnEditControl)
{
    TextScratchBox box;
    box.SetText("abcdef");
    box.SetSelStart(4);
    box.SetSelLength(99);
    box.SetSelText("XY");
    EXPECT_EQ(box.Text(), "abcdXY");
    box.SetSelStart(-3);
    box.SetSelLength(2);
    box.SetSelText("");
    EXPECT_EQ(box.Text(), "cdXY");
}
