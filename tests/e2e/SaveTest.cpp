// Save & Exit: what lands in sun.ini, and where.
#include "Harness.h"

#include <gtest/gtest.h>

#include <string>

// Each row runs in a fresh folder and a fresh process, because a save ends the program. The file
// starts at 800 by 600 with other keys before and after the pair, so a save that dropped the rest
// would show.
TEST(Save, SaveWritesTheCheckedPairKeepsTheRestAndExits)
{
    for (const std::size_t row : {0, 7, 8}) {
        SCOPED_TRACE(kChoices[row].caption);
        GameFolder game(programPath);
        WriteFile(game.settings, "[Options]\r\nGameSpeed=2\r\n\r\n[Video]\r\nAllowHiResModes=yes\r\nScreenWidth=800\r\n"
                                 "ScreenHeight=600\r\n\r\n[Audio]\r\nSoundVolume=0.300000\r\n");
        Program program(game.exe);
        HWND form = program.Form();
        ASSERT_NE(form, nullptr);
        const std::vector<HWND> radios = Radios(form);
        // A failed choice stops the test here; going on would save whichever row was checked and
        // blame the writing.
        ASSERT_TRUE(Choose(radios[row]));
        Click(form, kSaveButton.x, kSaveButton.y);
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_EQ(Value(game.settings, "ScreenWidth"), kChoices[row].width);
        EXPECT_EQ(Value(game.settings, "ScreenHeight"), kChoices[row].height);
        const std::string text = ReadFile(game.settings);
        for (const char* kept : {"GameSpeed=2", "AllowHiResModes=yes", "SoundVolume=0.300000", "[Audio]"})
            EXPECT_NE(text.find(kept), std::string::npos) << kept;
    }
}

// Folder names with letters outside the ANSI code page: the save lands in the program's own
// folder. The code page's best fit would make "Tiberian Sun" of "Tiberian Sūn", and "????" of
// the Cyrillic name.
TEST(Save, SaveLandsInItsOwnFolderWhateverLettersItsNameHas)
{
    // The tick count keeps the name apart from an earlier run's: CreateDirectoryW fails on a
    // folder that already exists. It also makes only the last part of a path, so the root comes
    // before the folder inside it.
    const std::string root = TempFolder() + "tolvimar-e2e-names-" + std::to_string(GetTickCount());
    const std::string cyrillic = root + "\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B"; // Игры
    ASSERT_TRUE(CreateDirectoryW(Wide(root).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(Wide(cyrillic).c_str(), nullptr));
    {
        // This is the folder that a path narrowed to the code page would reach. It holds a known
        // file throughout the loop, so a save that strayed there shows in the last comparison.
        GameFolder lookAlike(programPath, "tolvimar.exe", root + "\\Tiberian Sun");
        ASSERT_TRUE(WriteFile(lookAlike.settings, kPlayersFile));
        // One name has the letter in the program's own folder, the other only in the parent, so
        // the whole path is tested and not just its last part.
        for (const std::string& folder : {root + "\\Tiberian S\xC5\xAB" "n", cyrillic + "\\Tiberian Sun"}) {
            SCOPED_TRACE(folder);
            GameFolder game(programPath, "tolvimar.exe", folder);
            ASSERT_TRUE(WriteFile(game.settings, kPlayersFile));
            Program program(game.exe);
            HWND form = program.Form();
            ASSERT_NE(form, nullptr);
            const std::vector<HWND> radios = Radios(form);
            ASSERT_TRUE(Choose(radios[7]));
            Click(form, kSaveButton.x, kSaveButton.y);
            EXPECT_EQ(program.ExitCode(), 0);
            EXPECT_EQ(Value(game.settings, "ScreenWidth"), kChoices[7].width);
            EXPECT_EQ(Value(game.settings, "ScreenHeight"), kChoices[7].height);
            EXPECT_EQ(ReadFile(lookAlike.settings), kPlayersFile) << "the look-alike folder's file is untouched";
        }
    }
    // The inner block has ended, and both GameFolder objects with it, before this runs:
    // RemoveDirectoryW takes only an empty folder, and the child has to go before the root.
    RemoveDirectoryW(Wide(cyrillic).c_str());
    RemoveDirectoryW(Wide(root).c_str());
}

// Files of shapes that players' machines hold, which the platform's profile writer reads and
// saves whole: the program saves exactly what that writer makes of each.
TEST(Save, EachShapeOfFileIsSavedAsTheProfileWriterSavesIt)
{
    const struct {
        const char* shape;
        std::string bytes;
    } shapes[] = {
        {"a DOS end-of-file mark at the end", kPlayersFile + "\x1A"},
        {"a form-feed line", "[Options]\r\nGameSpeed=2\r\n\f\r\n[Video]\r\nScreenWidth=800\r\n"},
        {"carriage-return line ends, [Video] first", "[Video]\rScreenWidth=800\rScreenHeight=600\r[Audio]\rVolume=1\r"},
        {"[ Video ] with spaces inside the brackets", "[ Video ]\r\nScreenWidth=800\r\n[Audio]\r\nVolume=1\r\n"},
        {"tabs round '='", "[Video]\r\nScreenWidth\t=\t800\r\nAllowHiResModes\t=\tyes\r\n"},
    };
    const std::wstring width = Wide(std::string(kChoices.back().width)), height = Wide(std::string(kChoices.back().height));
    for (const auto& [shape, bytes] : shapes) {
        SCOPED_TRACE(shape);
        GameFolder game(programPath);
        // The expected bytes are made at run time by the platform's own writer, not stored in the
        // test, so they follow the system that the test runs on.
        const std::string reference = game.path + "\\reference.ini";
        ASSERT_TRUE(WriteFile(reference, bytes));
        // Two calls give the reference two rewrites. The full path matters, as a bare file name
        // would send the write to the Windows directory.
        ASSERT_TRUE(WritePrivateProfileStringW(L"Video", L"ScreenWidth", width.c_str(), Wide(reference).c_str()));
        ASSERT_TRUE(WritePrivateProfileStringW(L"Video", L"ScreenHeight", height.c_str(), Wide(reference).c_str()));
        // The program starts from the same untouched bytes, not from the reference, so both
        // results come from one input.
        ASSERT_TRUE(WriteFile(game.settings, bytes));

        Program program(game.exe);
        HWND form = program.Form();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(Choose(Radios(form).back()));
        Click(form, kSaveButton.x, kSaveButton.y);
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_EQ(ReadFile(game.settings), ReadFile(reference));
        DeleteFileW(Wide(reference).c_str());
    }
}

// No row is chosen and the test writes no sun.ini beforehand, so the default pair has to be saved
// under a program name other than the usual one.
TEST(Save, RenamedProgramStillWritesBesideItself)
{
    GameFolder game(programPath, "res.exe");
    Program program(game.exe);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    Click(form, kSaveButton.x, kSaveButton.y);
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(Value(game.settings, "ScreenWidth"), kChoices[kDefaultChoice].width);
}

// The release check: the program unpacked from the zip, run in its own folder as a player would.
TEST(Release, SaveAndExitWritesBesideTheUnpackedProgram)
{
    if (releasePath.empty())
        GTEST_SKIP() << "no unpacked release given";
    // Everything before the last backslash is the folder: C:\Games\tolvimar.exe gives
    // C:\Games\sun.ini. The program runs where it was unpacked, without a GameFolder.
    const std::string settings = releasePath.substr(0, releasePath.rfind('\\')) + "\\sun.ini";
    Program program(releasePath);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    Click(form, kSaveButton.x, kSaveButton.y);
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(Value(settings, "ScreenWidth"), kChoices[kDefaultChoice].width);
    EXPECT_EQ(Value(settings, "ScreenHeight"), kChoices[kDefaultChoice].height);
}
