// What a player sees when something goes wrong: the error box, the window that stays, the file
// that is kept.
#include "Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

bool InFrontOf(HWND window, HWND other)
{
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == window || w == other)
            return w == window;
    }
    return false;
}

// The player sees the box's message: in its place on screen, text on the box's own background
// rather than the form behind (the paint may come a while after the box shows).
bool MessagePainted(HWND box)
{
    RECT area{};
    GetWindowRect(GetDlgItem(box, 0xFFFF), &area);
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    const ScreenPixels pixels(area);
    std::map<COLORREF, int> counts;
    for (int y = 0; y < area.bottom - area.top; ++y) {
        for (int x = 0; x < area.right - area.left; ++x)
            ++counts[pixels.At(x, y)];
    }
    const auto background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const int all = (area.right - area.left) * (area.bottom - area.top);
    return background->first != ink && background->second * 2 > all && counts[ink] >= 20;
}

} // namespace

TEST(Errors, FailedSaveShowsTheErrorBoxAndKeepsTheWindow)
{
    GameFolder game(programPath);
    CreateDirectoryW(Wide(game.settings).c_str(), nullptr); // a folder where sun.ini should be
    Program program(game.exe);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    const std::vector<HWND> radios = Radios(form);
    ASSERT_TRUE(Choose(radios[4]));

    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        Click(form, kSaveButton.x, kSaveButton.y);
        HWND box = program.WaitFor("#32770");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Text(box), "Kolvane Utility");
        EXPECT_EQ(Text(GetDlgItem(box, 0xFFFF)), "Unable to write to " + game.settings + ".");
        EXPECT_EQ(ClassOf(GetWindow(box, GW_OWNER)), "TApplication");
        HWND ok = GetDlgItem(box, IDOK);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(Text(ok), "OK");
        EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr);
        bool icon = false;
        for (HWND child : Children(box))
            icon = icon || (ClassOf(child) == "Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON);
        EXPECT_TRUE(icon) << "the error icon";
        EXPECT_FALSE(IsWindowEnabled(form)) << "modal to the application";
        EXPECT_TRUE(InFrontOf(box, form)) << "although the form stays on top";
        EXPECT_TRUE(WaitUntil([&] { return MessagePainted(box); })) << "the message is painted";
        if (attempt == 1)
            Screenshot("error-box");

        PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(form) != FALSE; }));
        EXPECT_TRUE(WaitUntil([&] { return program.Active() == form; })) << "the window is active again";
        EXPECT_EQ(program.ExitCode(0), -1) << "the window stays open";
        EXPECT_TRUE(Checked(radios[4])) << "with the same choice";
        EXPECT_TRUE(GetWindowLongW(form, GWL_EXSTYLE) & WS_EX_TOPMOST);
    }

    Click(form, kExitButton.x, kExitButton.y);
    EXPECT_EQ(program.ExitCode(), 0);
    DWORD attributes = GetFileAttributesW(Wide(game.settings).c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
}

TEST(Errors, ReadOnlySettingsFileIsReportedAndLeftAsItWas)
{
    GameFolder game(programPath);
    ASSERT_TRUE(WriteFile(game.settings, kPlayersFile));
    ASSERT_TRUE(SetFileAttributesW(Wide(game.settings).c_str(), FILE_ATTRIBUTE_READONLY));
    Program program(game.exe);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    ExpectFailedSave(program, form, game.settings);
    EXPECT_EQ(ReadFile(game.settings), kPlayersFile);
    Click(form, kExitButton.x, kExitButton.y);
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(ReadFile(game.settings), kPlayersFile);
}

// A game folder on a file system with no room left. The platform's profile writer cuts the file
// short there and still reports success; the program must see that, put the file back and say so.
// Once with the line ends the profile writer writes and once with carriage returns alone, which
// it rewrites as it reads them.
TEST(Errors, FullDiskIsReportedKeepsTheFileAndTheNextSaveWorksOnceThereIsRoom)
{
    const std::string disk = Environment("TOLVIMAR_SMALL_DISK");
    if (disk.empty())
        GTEST_SKIP() << "no small file system to fill: " << Environment("TOLVIMAR_SMALL_DISK_MISSING");
    for (const std::string end : {"\r\n", "\r"}) {
        SCOPED_TRACE(end == "\r" ? "carriage returns" : "CRLF");
        GameFolder game(programPath, "tolvimar.exe", WindowsPath(disk) + "\\Tiberian Sun");

        // One page exactly, [Video] before other sections, and a last line without its line end:
        // the rewritten file is a few bytes longer and its tail, another section's value, is what
        // a full disk cuts off.
        std::string file = "[Options]" + end + "GameSpeed=2" + end + "[Video]" + end + "AllowHiResModes=yes" + end +
                           "ScreenWidth=800" + end + "ScreenHeight=600" + end + "[Audio]" + end +
                           "SoundVolume=0.300000" + end + "[MultiPlayer]" + end;
        for (int i = 0; file.size() < 4096 - 40; ++i)
            file += "Setting" + std::to_string(i) + "=" + std::string(16, 'a' + i % 26) + end;
        file += "Handle=";
        file += std::string(4096 - file.size(), 'K');
        ASSERT_EQ(file.size(), 4096u);
        ASSERT_TRUE(WriteFile(game.settings, file));
        Filler filler(game.path);

        Program program(game.exe);
        HWND form = program.Form();
        ASSERT_NE(form, nullptr);
        filler.TopUp(); // the last run's program is gone by now
        const std::vector<HWND> radios = Radios(form);
        ASSERT_TRUE(Choose(radios[9]));
        ExpectFailedSave(program, form, game.settings);
        EXPECT_EQ(ReadFile(game.settings), file) << "byte for byte as it was";
        EXPECT_TRUE(Checked(radios[9]));

        filler.Remove();
        Click(form, kSaveButton.x, kSaveButton.y);
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_EQ(Value(game.settings, "ScreenWidth"), kChoices[9].width);
        EXPECT_EQ(Value(game.settings, "ScreenHeight"), kChoices[9].height);
        const std::string saved = ReadFile(game.settings);
        for (const char* kept : {"SoundVolume=0.300000", "Setting0=aaaaaaaaaaaaaaaa", "KKKKKKKK"})
            EXPECT_NE(saved.find(kept), std::string::npos) << kept;
    }
}

TEST(Errors, ErrorRaisedInAHandlerIsReportedAndTheProgramGoesOn)
{
    const struct {
        WPARAM kind;
        const char* shown; // the box's text, or null for the silent kind
    } errors[] = {
        {0, "Raised by a test."},
        {2, "Raised through the standard library."},
        {1, nullptr},
    };
    GameFolder game(testHooksPath);
    Program program(game.exe);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    const UINT raise = RegisterWindowMessageW(L"TolvimarTestRaise");
    for (const auto& error : errors) {
        SCOPED_TRACE(error.kind);
        if (error.shown) {
            PostMessageW(form, raise, error.kind, 0);
            HWND box = program.WaitFor("#32770");
            ASSERT_NE(box, nullptr) << "the error is reported";
            EXPECT_EQ(Text(box), "Kolvane Utility");
            EXPECT_EQ(Text(GetDlgItem(box, 0xFFFF)), error.shown);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(form) != FALSE; }));
        } else {
            // Handled once the send returns: nothing is shown.
            DWORD_PTR result = 0;
            ASSERT_TRUE(SendMessageTimeoutW(form, raise, error.kind, 0, SMTO_NORMAL, 15000, &result));
            EXPECT_EQ(program.Find("#32770"), nullptr);
        }
        EXPECT_EQ(program.ExitCode(0), -1) << "still running";
    }

    // Still answering input: a click on the first choice checks it.
    const std::vector<HWND> radios = Radios(form);
    EXPECT_TRUE(Choose(radios[0]));
    Click(form, kExitButton.x, kExitButton.y);
    EXPECT_EQ(program.ExitCode(), 0);
}
