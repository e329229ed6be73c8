// The window as a player finds it: its layout, the keyboard, the taskbar, the ways of closing it,
// and how it starts.
#include "Harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// A fixed dialog frame of the stored client size, on top and in the middle of the screen.
void ExpectTheFormsFrame(HWND form)
{
    EXPECT_EQ(Text(form), "Kolvane's C&C: Tiberian Sun Screenwright");
    const LONG style = GetWindowLongW(form, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(form, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_TRUE(exStyle & WS_EX_DLGMODALFRAME) << "no title-bar icon";
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    RECT client;
    GetClientRect(form, &client);
    EXPECT_EQ(client.right, Px(423));
    EXPECT_EQ(client.bottom, Px(432));
    RECT frame;
    GetWindowRect(form, &frame);
    // One pixel is allowed for halving whole numbers: a frame 429 wide on a 1920 screen starts at
    // 745 and ends at 1174, and (745 + 1174) / 2 is 959, against 1920 / 2 = 960.
    EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

// The application owns the form, and its window carries the title on the taskbar.
void ExpectTheApplicationOwnsIt(HWND form)
{
    HWND owner = GetWindow(form, GW_OWNER);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(ClassOf(owner), "TApplication");
    EXPECT_EQ(Text(owner), "Kolvane Utility");
    EXPECT_EQ(GetWindow(owner, GW_OWNER), nullptr);
}

// The group of choices: the table's captions in tab order, each in its stored place, the
// default checked and the only tab stop, and with the focus.
void ExpectTheChoices(Program& program, HWND form)
{
    HWND group = ChildWithText(form, "Resolution");
    ASSERT_NE(group, nullptr);
    const RECT groupRect = RectIn(group, form);
    EXPECT_EQ(groupRect.left, Px(12));
    EXPECT_EQ(groupRect.top, Px(191));
    EXPECT_EQ(groupRect.right, Px(12 + 149));
    // Place and size are added before scaling. At 150% the edge at 191 + 225 = 416 gives 624,
    // while 286.5 and 337.5, each rounded up first, would add up to 625.
    EXPECT_EQ(groupRect.bottom, Px(191 + 225));
    EXPECT_FALSE(GetWindowLongW(group, GWL_STYLE) & WS_TABSTOP);

    const std::vector<HWND> radios = Children(group);
    ASSERT_EQ(radios.size(), kChoices.size());
    for (std::size_t i = 0; i < kChoices.size(); ++i) {
        SCOPED_TRACE(kChoices[i].caption);
        EXPECT_EQ(Text(radios[i]), kChoices[i].caption) << "in tab order";
        // Measured from the group, not the form. Rows lie 20 apart and are 17 high before scaling:
        // row 7 runs from 160 to 177.
        const RECT r = RectIn(radios[i], group);
        // Each edge scaled where it lies in the group.
        const int top = 20 + 20 * static_cast<int>(i);
        EXPECT_EQ(r.left, Px(12));
        EXPECT_EQ(r.top, Px(top));
        EXPECT_EQ(r.right, Px(12 + 113));
        EXPECT_EQ(r.bottom, Px(top + 17));
        EXPECT_EQ(Checked(radios[i]), i == kDefaultChoice);
        EXPECT_EQ((GetWindowLongW(radios[i], GWL_STYLE) & WS_TABSTOP) != 0, i == kDefaultChoice) << "only the checked one";
    }
    EXPECT_EQ(program.Focus(), radios[kDefaultChoice]) << "the default choice has the focus";
}

// The scratch box the save reads the path from: hidden, in its stored place.
void ExpectTheHiddenEdit(HWND form)
{
    HWND edit = nullptr;
    for (HWND child : Children(form)) {
        if (ClassOf(child) == "Edit")
            edit = child;
    }
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(IsWindowVisible(edit));
    const RECT editRect = RectIn(edit, form);
    EXPECT_EQ(editRect.left, Px(320));
    EXPECT_EQ(editRect.top, Px(220));
}

} // namespace

TEST(Window, WindowHasTheStoredLayout)
{
    GameFolder game(programPath);
    Program program(game.exe);
    ASSERT_TRUE(program.Started());
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);

    ExpectTheFormsFrame(form);
    // An ASSERT in a helper returns only from that helper. The wrapper ends the test as well, so
    // no later check works on a window that an earlier one failed to find.
    ASSERT_NO_FATAL_FAILURE(ExpectTheApplicationOwnsIt(form));
    ASSERT_NO_FATAL_FAILURE(ExpectTheChoices(program, form));
    ASSERT_NO_FATAL_FAILURE(ExpectTheHiddenEdit(form));

    SendMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
}

TEST(Window, ArrowKeysMoveTheCheckWithWrapAndOtherKeysChangeNothing)
{
    GameFolder game(programPath);
    Program program(game.exe);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    const std::vector<HWND> radios = Radios(form);
    ASSERT_EQ(radios.size(), kChoices.size());
    // Signed, because the countdown below ends when row drops to -1; an unsigned row would never
    // be less than first.
    const int first = 0, last = static_cast<int>(kChoices.size()) - 1, byDefault = static_cast<int>(kDefaultChoice);

    // Gives -1 when no row is checked, which the failure message, counting from one, prints as row
    // 0.
    auto checkedRow = [&] {
        for (int i = first; i <= last; ++i) {
            if (Checked(radios[i]))
                return i;
        }
        return -1;
    };
    // The focus moves with the check, so each press asks for the focused window anew. The program
    // handles the key in its own process, so both are waited for and must hold at the same moment.
    auto press = [&](WPARAM key, int expectedRow) {
        Key(program.Focus(), key);
        EXPECT_TRUE(WaitUntil([&] { return checkedRow() == expectedRow && program.Focus() == radios[expectedRow]; }, 5000))
            << "key " << key << ": row " << checkedRow() + 1;
    };
    for (int row = byDefault - 1; row >= first; --row)
        press(VK_UP, row);
    press(VK_UP, last); // wraps from the first to the last
    press(VK_DOWN, first);
    press(VK_RIGHT, first + 1);
    press(VK_LEFT, first);
    press(VK_LEFT, last);

    for (WPARAM key : {WPARAM(VK_TAB), WPARAM(VK_RETURN), WPARAM(VK_ESCAPE)})
        Key(program.Focus(), key);
    PostMessageW(program.Focus(), WM_CHAR, '&', 1);
    PostMessageW(program.Focus(), WM_CHAR, 'x', 1);
    // A round trip through the program's queue: everything posted before has been handled.
    SendMessageW(form, WM_NULL, 0, 0);
    // The check was left on the last row. Down wraps to the first only from there, so this one
    // wait shows that none of the keys and characters before it moved the check.
    Key(program.Focus(), VK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return checkedRow() == first; }, 5000));
    EXPECT_EQ(program.ExitCode(0), -1) << "still running: Enter and Escape run no command";
    EXPECT_EQ(ReadFile(game.settings), "");

    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
}

// Each way gets a new process and folder, as a process closes only once. The first three act on
// the form itself; the taskbar's Close goes to the form's owner, the window that the taskbar
// shows.
TEST(Window, EveryWayOfClosingExitsWithZeroAndWritesNothing)
{
    const struct {
        const char* name;
        std::function<void(HWND form)> close;
    } ways[] = {
        {"Exit without saving", [](HWND form) { Click(form, kExitButton.x, kExitButton.y); }},
        {"close box", [](HWND form) { PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4", [](HWND form) {
             // The low word is a repeat count of one, and bit 29 says that Alt is down.
             // DefWindowProc turns F4 with Alt into SC_CLOSE.
             PostMessageW(form, WM_SYSKEYDOWN, VK_F4, 0x20000001);
         }},
        {"taskbar Close", [](HWND form) { PostMessageW(GetWindow(form, GW_OWNER), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        GameFolder game(programPath);
        Program program(game.exe);
        HWND form = program.Form();
        ASSERT_NE(form, nullptr);
        way.close(form);
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_EQ(GetFileAttributesA(game.settings.c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

// The commands go to the owner window, and the form has to follow it out of sight and back. They
// are posted, so each effect is polled for before the next command is sent.
TEST(Window, MinimisingFromTheTaskbarHidesTheWindowUntilRestored)
{
    GameFolder game(programPath);
    Program program(game.exe);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    HWND entry = GetWindow(form, GW_OWNER);
    Screenshot("taskbar");

    PostMessageW(entry, WM_SYSCOMMAND, SC_MINIMIZE, 0); // what the taskbar sends
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(entry) && !IsWindowVisible(form); }));
    PostMessageW(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(entry) && IsWindowVisible(form); }));
    const std::string byDefault(kChoices[kDefaultChoice].caption);
    // Restoring has to give the focus back to the default radio button, not just to the form.
    EXPECT_TRUE(WaitUntil([&] { return program.Focus() == ChildWithText(form, byDefault); }));

    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
}

TEST(Window, HonoursTheShowRequestItWasStartedWith)
{
    enum class Shown { Normal, Maximised, Minimised };
    const struct {
        const char* name;
        int request;
        Shown shown;
    } cases[] = {
        {"normal", SW_SHOWNORMAL, Shown::Normal},
        {"maximised", SW_SHOWMAXIMIZED, Shown::Maximised},
        {"minimised without activation", SW_SHOWMINNOACTIVE, Shown::Minimised},
        {"hidden, shown normally", SW_HIDE, Shown::Normal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game(programPath);
        Program program(game.exe, c.request);
        HWND form = nullptr;
        // Waits for the form to exist, not to be visible, as the minimised case keeps it hidden.
        // The lambda stores what it finds in form for the steps after it.
        ASSERT_TRUE(WaitUntil([&] { return (form = program.Find("TForm1", true)) != nullptr; }));
        HWND entry = GetWindow(form, GW_OWNER);
        // A minimised start shows only the owner's icon. Restoring it here brings this case to the
        // same end as the others, so the checks below hold for all four.
        if (c.shown == Shown::Minimised) {
            ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(entry) && IsIconic(entry); }));
            SendMessageW(form, WM_NULL, 0, 0); // the loop is running
            EXPECT_FALSE(IsWindowVisible(form));
            PostMessageW(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
        }
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(form) != FALSE; }));
        EXPECT_EQ(IsZoomed(form) != FALSE, c.shown == Shown::Maximised);
        EXPECT_FALSE(IsIconic(entry));
        PostMessageW(form, WM_CLOSE, 0, 0);
        EXPECT_EQ(program.ExitCode(), 0);
    }
}

TEST(Window, FailedStartUpShowsApplicationErrorAndExitsWithOne)
{
    GameFolder game(noLayoutPath);
    Program program(game.exe);
    HWND box = program.WaitFor("#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box), "Application Error");
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
    // The text of a message box is a static control with the identifier 0xFFFF.
    const std::string text = Text(GetDlgItem(box, 0xFFFF));
    // rfind from position 0 matches only at the very start. The address after "at" can change with
    // where the module is loaded, so the text before it and the text after it are checked apart.
    EXPECT_EQ(text.rfind("Exception EResNotFound in module tolvimar.exe at ", 0), 0u) << text;
    EXPECT_NE(text.find(".\nResource TFORM1 not found."), std::string::npos) << text;
    EXPECT_EQ(program.Find("TForm1"), nullptr);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(program.ExitCode(), 1);
}

TEST(Window, CarriesVersionInformationIconAndManifest)
{
    const std::wstring program = Wide(programPath);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, info.data()));
    auto value = [&](const char* name) {
        wchar_t* text = nullptr;
        UINT length = 0;
        // The block is named by language and code page in hexadecimal: 0409 is US English and 04E4
        // is 1252.
        const std::wstring path = L"\\StringFileInfo\\040904E4\\" + Wide(name);
        // VerQueryValueW points into info, which therefore has to outlive each lookup. A missing
        // name gives an empty string, which fails the comparison instead of being read through
        // null.
        return VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) && text
                   ? Narrow(text)
                   : std::string();
    };
    EXPECT_EQ(value("FileVersion"), TOLVIMAR_VERSION);
    EXPECT_EQ(value("ProductVersion"), TOLVIMAR_VERSION);
    EXPECT_EQ(value("ProductName"), "Kolvane Utility");
    EXPECT_FALSE(value("FileDescription").empty());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    char numbers[32];
    // The fixed block packs two numbers into each 32-bit word: 1.2.3 is 0x00010002 and 0x00030000.
    // The last half is left out of the comparison.
    std::snprintf(numbers, sizeof numbers, "%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                  HIWORD(fixed->dwFileVersionLS));
    EXPECT_STREQ(numbers, TOLVIMAR_VERSION);

    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(FindResourceW(module, L"MAINICON", MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */), nullptr);
    HRSRC manifestResource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    ASSERT_NE(manifestResource, nullptr);
    // Resource data need not end in a NUL, so its length is passed.
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(module, manifestResource))),
                               SizeofResource(module, manifestResource));
    EXPECT_NE(manifest.find("<dpiAware"), std::string::npos);
    // Windows redirects a 32-bit program's writes to protected folders only when its manifest
    // names no execution level.
    EXPECT_EQ(manifest.find("<requestedExecutionLevel"), std::string::npos) << "virtualised like the game";
    FreeLibrary(module);
}
