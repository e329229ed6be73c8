// Starts the real tolvimar.exe in a scratch game folder and checks it from outside, as a player
// and the game would see it: its windows, its input, the settings file and its exit code.
// Every wait polls against a deadline; none sleeps a fixed time.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string programPath;  // the built program, as a Windows path
std::string noLayoutPath; // the same program built without its stored layout
std::string testHooksPath; // the same program with its test hooks: a handler raises on request
std::string releasePath;   // optional: tolvimar.exe unpacked from a release zip, run where it is

std::string WindowsPath(std::string path)
{
    if (path.size() > 1 && path[1] == ':')
        return path;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return "Z:" + path;
}

bool WaitUntil(const std::function<bool()>& ready, DWORD timeoutMs = 15000)
{
    const DWORD start = GetTickCount();
    while (!ready()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

// Paths and texts are UTF-8 here and UTF-16 in every call, as in the program, so that a folder
// with letters outside the ANSI code page is the folder it names.
std::wstring Wide(const std::string& text)
{
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                             wide.data(), static_cast<int>(wide.size()))));
    return wide;
}

std::string Narrow(const std::wstring& wide)
{
    std::string text(wide.size() * 3, '\0');
    text.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                             text.data(), static_cast<int>(text.size()), nullptr,
                                                             nullptr)));
    return text;
}

std::string Text(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return Narrow(text);
}

std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

// False when the disk took less than all of it.
bool WriteFile(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    const bool all = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                     put == bytes.size();
    CloseHandle(file);
    return all;
}

std::string TempFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return Narrow(temp);
}

// A game folder with the program in it, removed afterwards; by default a new one in the temporary
// folder, else the folder given (made when missing).
class GameFolder {
public:
    explicit GameFolder(const std::string& program, const char* name = "tolvimar.exe", std::string folder = {})
        : path(folder.empty() ? TempFolder() + "tolvimar-e2e-" + std::to_string(GetTickCount()) + "-" +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name()
                              : std::move(folder))
    {
        CreateDirectoryW(Wide(path).c_str(), nullptr);
        exe = path + "\\" + name;
        CopyFileW(Wide(program).c_str(), Wide(exe).c_str(), FALSE);
        settings = path + "\\sun.ini";
    }
    ~GameFolder()
    {
        SetFileAttributesW(Wide(settings).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(Wide(exe).c_str());
        DeleteFileW(Wide(settings).c_str());
        RemoveDirectoryW(Wide(settings).c_str());
        RemoveDirectoryW(Wide(path).c_str());
    }
    std::string path, exe, settings;
};

// The running program and the windows it shows.
class Program {
public:
    // Started as a shortcut or a launcher would, with a show request when one is given.
    explicit Program(const std::string& exe, int showCommand = -1)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (showCommand >= 0) {
            startup.dwFlags = STARTF_USESHOWWINDOW;
            startup.wShowWindow = static_cast<WORD>(showCommand);
        }
        std::wstring commandLine = L"\"" + Wide(exe) + L"\"";
        started_ = CreateProcessW(Wide(exe).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                  &startup, &process_) != FALSE;
    }
    ~Program()
    {
        if (!started_)
            return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.hProcess, 99);
            WaitForSingleObject(process_.hProcess, 5000);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }

    bool Started() const { return started_; }

    // A top-level window of the program with this class, or null; a hidden one only when asked.
    HWND Find(const char* className, bool hiddenToo = false) const
    {
        Search search{process_.dwProcessId, className, hiddenToo, nullptr};
        EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    HWND WaitFor(const char* className) const
    {
        HWND window = nullptr;
        WaitUntil([&] { return (window = Find(className)) != nullptr; });
        return window;
    }

    // The form once it is shown and painted.
    HWND Form() const
    {
        HWND form = WaitFor("TForm1");
        WaitUntil([&] { return form && Focus() != nullptr; });
        return form;
    }

    HWND Focus() const { return ThreadInfo().hwndFocus; }
    HWND Active() const { return ThreadInfo().hwndActive; }

    // The exit code once the process has ended, or -1 when it is still running after the wait.
    long ExitCode(DWORD timeoutMs = 15000) const
    {
        if (WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return static_cast<long>(code);
    }

private:
    GUITHREADINFO ThreadInfo() const
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(process_.dwThreadId, &info);
        return info;
    }

    struct Search {
        DWORD pid;
        const char* className;
        bool hiddenToo;
        HWND found;
    };
    static BOOL CALLBACK Match(HWND window, LPARAM param) noexcept
    {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid == s->pid && (s->hiddenToo || IsWindowVisible(window)) && ClassOf(window) == s->className) {
            s->found = window;
            return FALSE;
        }
        return TRUE;
    }

    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

HWND ChildWithText(HWND parent, const std::string& text)
{
    for (HWND child : Children(parent)) {
        if (Text(child) == text)
            return child;
        if (HWND inner = ChildWithText(child, text))
            return inner;
    }
    return nullptr;
}

RECT RectIn(HWND window, HWND parent)
{
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Mouse input as the form receives it, in client pixels: posted, so the program's own loop runs it.
void Mouse(HWND form, UINT message, int x, int y, WPARAM keys = 0)
{
    PostMessageA(form, message, keys, MAKELPARAM(x, y));
}

void Click(HWND form, int x, int y)
{
    Mouse(form, WM_MOUSEMOVE, x, y);
    Mouse(form, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    Mouse(form, WM_LBUTTONUP, x, y);
}

// The screen density the program lays itself out for; the stored layout is at 96 dpi.
int ScreenDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// A stored-layout coordinate in screen pixels.
int Px(int designed)
{
    static const int dpi = ScreenDpi();
    return MulDiv(designed, dpi, 96);
}

// The buttons are windowless: their stored bounds in the form, and their middles.
struct Bounds {
    int left, top, width, height;
};
constexpr Bounds kSaveBounds{184, 367, 221, 21};
constexpr Bounds kExitBounds{184, 395, 220, 21};
const POINT kSaveButton{Px(184 + 110), Px(367 + 10)};
const POINT kExitButton{Px(184 + 110), Px(395 + 10)};

void Key(HWND target, WPARAM key)
{
    PostMessageA(target, WM_KEYDOWN, key, 1);
    PostMessageA(target, WM_KEYUP, key, 0xC0000001);
}

bool Checked(HWND radio)
{
    return SendMessageA(radio, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Clicks a choice and waits until it is checked.
bool Choose(HWND radio)
{
    PostMessageA(radio, BM_CLICK, 0, 0);
    return WaitUntil([&] { return Checked(radio); });
}

// What the game reads from the settings file: key=value lines, spaces and blank lines aside.
std::string Value(const std::string& settings, const char* key)
{
    wchar_t value[64] = {};
    GetPrivateProfileStringW(L"Video", Wide(key).c_str(), L"", value, 64, Wide(settings).c_str());
    return Narrow(value);
}

// The pixels of a rectangle of the screen as it is now, row by row, top down.
class ScreenPixels {
public:
    explicit ScreenPixels(const RECT& area)
        : width_(area.right - area.left), height_(area.bottom - area.top), pixels_(std::size_t(width_) * height_)
    {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        BITMAPINFOHEADER header = Header();
        void* bits = nullptr;
        HBITMAP bitmap =
            CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width_, height_, screen, area.left, area.top, SRCCOPY);
        GdiFlush();
        std::copy_n(static_cast<const DWORD*>(bits), pixels_.size(), pixels_.begin());
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }

    // A piece of the form's client area.
    ScreenPixels(HWND form, const RECT& area) : ScreenPixels(OnScreen(form, area)) {}

    // At a point relative to the area's top left corner.
    COLORREF At(int x, int y) const
    {
        const DWORD pixel = pixels_[std::size_t(y) * width_ + x];
        return RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
    }

    void SaveBitmap(const std::string& path) const
    {
        const BITMAPINFOHEADER header = Header();
        // Opaque: viewers read the fourth byte as alpha, which a screen copy leaves at zero.
        std::vector<DWORD> opaque(pixels_);
        for (DWORD& pixel : opaque)
            pixel |= 0xFF000000;
        const DWORD size = static_cast<DWORD>(opaque.size() * sizeof(DWORD));
        const BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof header + size), 0, 0,
                                    sizeof(BITMAPFILEHEADER) + sizeof header};
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&file), sizeof file);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(opaque.data()), size);
    }

private:
    static RECT OnScreen(HWND window, RECT area)
    {
        MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&area), 2);
        return area;
    }
    BITMAPINFOHEADER Header() const { return {sizeof(BITMAPINFOHEADER), width_, -height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0}; }

    int width_, height_;
    std::vector<DWORD> pixels_;
};

// When TOLVIMAR_SCREENSHOTS names a folder, saves the screen there as NAME.bmp, for a person to look at.
void Screenshot(const char* name)
{
    char folder[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("TOLVIMAR_SCREENSHOTS", folder, sizeof folder))
        return;
    ScreenPixels({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)})
        .SaveBitmap(std::string(folder) + "\\" + name + ".bmp");
}

// Real pointer input, as the mouse gives it, at a point of the form's client area.
void MoveMouse(HWND form, int x, int y)
{
    POINT point{x, y};
    ClientToScreen(form, &point);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(point.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(point.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
    SetCursorPos(point.x, point.y); // exactly there, whatever the rounding above
}

void MouseButton(DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

} // namespace

TEST(Program, WindowHasTheStoredLayout)
{
    GameFolder game(programPath);
    Program program(game.exe);
    ASSERT_TRUE(program.Started());
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);

    EXPECT_EQ(Text(form), "Kolvane's C&C: Tiberian Sun Screenwright");
    const LONG style = GetWindowLongA(form, GWL_STYLE);
    const LONG exStyle = GetWindowLongA(form, GWL_EXSTYLE);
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
    EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

    // The application owns the form, and its window carries the title on the taskbar.
    HWND owner = GetWindow(form, GW_OWNER);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(ClassOf(owner), "TApplication");
    EXPECT_EQ(Text(owner), "Kolvane Utility");
    EXPECT_EQ(GetWindow(owner, GW_OWNER), nullptr);

    HWND group = ChildWithText(form, "Resolution");
    ASSERT_NE(group, nullptr);
    const RECT groupRect = RectIn(group, form);
    EXPECT_EQ(groupRect.left, Px(12));
    EXPECT_EQ(groupRect.top, Px(191));
    EXPECT_EQ(groupRect.right, Px(12 + 149));
    EXPECT_EQ(groupRect.bottom, Px(191 + 225));
    EXPECT_FALSE(GetWindowLongA(group, GWL_STYLE) & WS_TABSTOP);

    const char* captions[] = {"640 x 400",  "640 x 480",  "800 x 600",   "960 x 720",   "1024 x 768",
                              "1152 x 864", "1280 x 960", "1280 x 1024", "1600 x 1024", "1600 x 1200"};
    const std::vector<HWND> radios = Children(group);
    ASSERT_EQ(radios.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(captions[i]);
        EXPECT_EQ(Text(radios[i]), captions[i]) << "in tab order";
        const RECT r = RectIn(radios[i], group);
        // Each edge scaled where it lies in the group.
        EXPECT_EQ(r.left, Px(12));
        EXPECT_EQ(r.top, Px(20 + 20 * i));
        EXPECT_EQ(r.right, Px(12 + 113));
        EXPECT_EQ(r.bottom, Px(20 + 20 * i + 17));
        EXPECT_EQ(Checked(radios[i]), i == 2);
        EXPECT_EQ((GetWindowLongA(radios[i], GWL_STYLE) & WS_TABSTOP) != 0, i == 2) << "only the checked one";
    }
    EXPECT_EQ(program.Focus(), radios[2]) << "800 x 600 has the focus";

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

    SendMessageA(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
}

TEST(Program, ArrowKeysMoveTheCheckWithWrapAndOtherKeysChangeNothing)
{
    GameFolder game(programPath);
    Program program(game.exe);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    const std::vector<HWND> radios = Children(ChildWithText(form, "Resolution"));
    ASSERT_EQ(radios.size(), 10u);

    auto checkedRow = [&] {
        for (int i = 0; i < 10; ++i) {
            if (Checked(radios[i]))
                return i;
        }
        return -1;
    };
    auto press = [&](WPARAM key, int expectedRow) {
        Key(program.Focus(), key);
        EXPECT_TRUE(WaitUntil([&] { return checkedRow() == expectedRow && program.Focus() == radios[expectedRow]; }, 5000))
            << "key " << key << ": row " << checkedRow() + 1;
    };
    press(VK_UP, 1);
    press(VK_UP, 0);
    press(VK_UP, 9); // wraps from the first to the last
    press(VK_DOWN, 0);
    press(VK_RIGHT, 1);
    press(VK_LEFT, 0);
    press(VK_LEFT, 9);

    for (WPARAM key : {WPARAM(VK_TAB), WPARAM(VK_RETURN), WPARAM(VK_ESCAPE)})
        Key(program.Focus(), key);
    PostMessageA(program.Focus(), WM_CHAR, '&', 1);
    PostMessageA(program.Focus(), WM_CHAR, 'x', 1);
    // A round trip through the program's queue: everything posted before has been handled.
    SendMessageA(form, WM_NULL, 0, 0);
    Key(program.Focus(), VK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return checkedRow() == 0; }, 5000));
    EXPECT_EQ(program.ExitCode(0), -1) << "still running: Enter and Escape run no command";
    EXPECT_EQ(ReadFile(game.settings), "");

    PostMessageA(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
}

TEST(Program, SaveWritesTheCheckedPairKeepsTheRestAndExits)
{
    const struct {
        int row;
        const char* width;
        const char* height;
    } cases[] = {{0, "640", "400"}, {7, "1280", "1024"}, {8, "1600", "1024"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        GameFolder game(programPath);
        WriteFile(game.settings, "[Options]\r\nGameSpeed=2\r\n\r\n[Video]\r\nAllowHiResModes=yes\r\nScreenWidth=800\r\n"
                                 "ScreenHeight=600\r\n\r\n[Audio]\r\nSoundVolume=0.300000\r\n");
        Program program(game.exe);
        HWND form = program.Form();
        ASSERT_NE(form, nullptr);
        const std::vector<HWND> radios = Children(ChildWithText(form, "Resolution"));
        ASSERT_TRUE(Choose(radios[c.row]));
        Click(form, kSaveButton.x, kSaveButton.y);
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_EQ(Value(game.settings, "ScreenWidth"), c.width);
        EXPECT_EQ(Value(game.settings, "ScreenHeight"), c.height);
        const std::string text = ReadFile(game.settings);
        for (const char* kept : {"GameSpeed=2", "AllowHiResModes=yes", "SoundVolume=0.300000", "[Audio]"})
            EXPECT_NE(text.find(kept), std::string::npos) << kept;
    }
}

TEST(Program, PressMoveOffAndReleaseClicksNothing)
{
    GameFolder game(programPath);
    Program program(game.exe);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    Mouse(form, WM_MOUSEMOVE, kSaveButton.x, kSaveButton.y);
    Mouse(form, WM_LBUTTONDOWN, kSaveButton.x, kSaveButton.y, MK_LBUTTON);
    Mouse(form, WM_MOUSEMOVE, 60, 100, MK_LBUTTON);
    Mouse(form, WM_LBUTTONUP, 60, 100);
    // The right button never clicks.
    Mouse(form, WM_RBUTTONDOWN, kSaveButton.x, kSaveButton.y, MK_RBUTTON);
    Mouse(form, WM_RBUTTONUP, kSaveButton.x, kSaveButton.y);
    SendMessageA(form, WM_NULL, 0, 0);
    EXPECT_EQ(program.ExitCode(300), -1) << "still running";
    EXPECT_EQ(GetFileAttributesA(game.settings.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing written";

    // Back onto the button before the release: that release clicks.
    Mouse(form, WM_LBUTTONDOWN, kSaveButton.x, kSaveButton.y, MK_LBUTTON);
    Mouse(form, WM_MOUSEMOVE, 60, 100, MK_LBUTTON);
    Mouse(form, WM_MOUSEMOVE, kSaveButton.x, kSaveButton.y, MK_LBUTTON);
    Mouse(form, WM_LBUTTONUP, kSaveButton.x, kSaveButton.y);
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(Value(game.settings, "ScreenWidth"), "800");
    EXPECT_EQ(Value(game.settings, "ScreenHeight"), "600");
}

TEST(Program, ButtonFramesShowHotAndPressedInTheSystemColours)
{
    GameFolder game(programPath);
    Program program(game.exe);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    MoveMouse(form, Px(60), Px(100));

    // The button's area in the form: the frame runs round it less its last column and row.
    const RECT area{Px(kSaveBounds.left), Px(kSaveBounds.top), Px(kSaveBounds.left + kSaveBounds.width),
                    Px(kSaveBounds.top + kSaveBounds.height)};
    const int right = area.right - area.left - 2;
    const int bottom = area.bottom - area.top - 2;
    const int middleX = right / 2;
    const int middleY = bottom / 2;
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF black = RGB(0, 0, 0);
    struct Edges {
        COLORREF left, top, right, bottom;
    };
    auto edges = [&](const ScreenPixels& p) {
        return Edges{p.At(0, middleY), p.At(middleX, 0), p.At(right, middleY), p.At(middleX, bottom)};
    };
    auto expectFrame = [&](const ScreenPixels& p, COLORREF topLeft, COLORREF bottomRight) {
        const Edges e = edges(p);
        EXPECT_EQ(e.left, topLeft);
        EXPECT_EQ(e.top, topLeft);
        EXPECT_EQ(e.right, bottomRight);
        EXPECT_EQ(e.bottom, bottomRight);
        EXPECT_EQ(p.At(0, bottom), topLeft) << "bottom left corner";
        EXPECT_EQ(p.At(right, 0), bottomRight) << "top right corner";
        EXPECT_EQ(p.At(right + 1, middleY), black) << "last column";
        EXPECT_EQ(p.At(middleX, bottom + 1), black) << "last row";
    };
    // Waits for a look and gives the screen that showed it. A move is made again on every poll,
    // as a hand on the mouse would: a late pointer event from the display can otherwise undo the
    // look (seen under emulation, with the pointer on the button all along).
    auto waitForLook = [&](COLORREF leftEdge, POINT moveTo = {-1, -1}) {
        std::optional<ScreenPixels> shown;
        const bool seen = WaitUntil(
            [&] {
                if (moveTo.x >= 0)
                    MoveMouse(form, moveTo.x, moveTo.y);
                shown.emplace(form, area);
                return edges(*shown).left == leftEdge;
            },
            10000);
        return seen ? shown : std::nullopt;
    };
    auto captionShown = [&](const ScreenPixels& p) {
        for (int y = 2; y < bottom; ++y) {
            for (int x = 2; x < right; ++x) {
                if (p.At(x, y) == RGB(255, 255, 255))
                    return true;
            }
        }
        return false;
    };

    // Resting: the caption alone, once the window has been painted.
    ASSERT_TRUE(WaitUntil([&] { return captionShown(ScreenPixels(form, area)); }, 5000));
    const auto resting = waitForLook(black);
    ASSERT_TRUE(resting);
    expectFrame(*resting, black, black);

    const auto hot = waitForLook(highlight, kSaveButton);
    ASSERT_TRUE(hot) << "hot";
    expectFrame(*hot, highlight, shadow);
    Screenshot("button-hot");

    // Pressed, and held on the button. Should the press itself get lost, it is let go off the
    // button, where it clicks nothing, and made again.
    std::optional<ScreenPixels> pressed;
    for (int attempt = 1; attempt <= 3 && !pressed; ++attempt) {
        if (attempt > 1) {
            std::printf("press %d not seen; pressing again\n", attempt - 1);
            MoveMouse(form, Px(60), Px(100));
            MouseButton(MOUSEEVENTF_LEFTUP);
            ASSERT_TRUE(waitForLook(highlight, kSaveButton)) << "hot again";
        }
        MouseButton(MOUSEEVENTF_LEFTDOWN);
        pressed = waitForLook(shadow, kSaveButton);
    }
    ASSERT_TRUE(pressed) << "pressed";
    expectFrame(*pressed, shadow, highlight);
    Screenshot("button-pressed");
    // The caption sits one pixel lower while pressed.
    int differences = 0;
    for (int y = 2; y < bottom - 2; ++y) {
        for (int x = 2; x < right - 2; ++x)
            differences += pressed->At(x, y + 1) != resting->At(x, y);
    }
    EXPECT_EQ(differences, 0);

    // Off the button before the release: resting again, and the release clicks nothing.
    ASSERT_TRUE(waitForLook(black, {Px(60), Px(100)})) << "resting while held off the button";
    MouseButton(MOUSEEVENTF_LEFTUP);
    SendMessageA(form, WM_NULL, 0, 0);
    EXPECT_EQ(program.ExitCode(300), -1) << "still running";
    EXPECT_EQ(GetFileAttributesA(game.settings.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing written";

    PostMessageA(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
}

TEST(Program, FailedSaveShowsTheErrorBoxAndKeepsTheWindow)
{
    GameFolder game(programPath);
    CreateDirectoryW(Wide(game.settings).c_str(), nullptr); // a folder where sun.ini should be
    Program program(game.exe);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    const std::vector<HWND> radios = Children(ChildWithText(form, "Resolution"));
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
            icon = icon || (ClassOf(child) == "Static" && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON);
        EXPECT_TRUE(icon) << "the error icon";
        EXPECT_FALSE(IsWindowEnabled(form)) << "modal to the application";
        // In front of the form although the form stays on top.
        bool boxFirst = false;
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
            if (w == box || w == form) {
                boxFirst = w == box;
                break;
            }
        }
        EXPECT_TRUE(boxFirst);
        // The player sees the message: in its place on screen, text on the box's own background
        // rather than the form behind (the paint may come a while after the box shows).
        RECT area{};
        GetWindowRect(GetDlgItem(box, 0xFFFF), &area);
        const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
        EXPECT_TRUE(WaitUntil([&] {
            const ScreenPixels pixels(area);
            std::map<COLORREF, int> counts;
            for (int y = 0; y < area.bottom - area.top; ++y) {
                for (int x = 0; x < area.right - area.left; ++x)
                    ++counts[pixels.At(x, y)];
            }
            const auto background = std::max_element(counts.begin(), counts.end(),
                                                      [](const auto& a, const auto& b) { return a.second < b.second; });
            const int all = (area.right - area.left) * (area.bottom - area.top);
            return background->first != ink && background->second * 2 > all && counts[ink] >= 20;
        })) << "the message is painted";
        if (attempt == 1)
            Screenshot("error-box");

        PostMessageA(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(form) != FALSE; }));
        EXPECT_TRUE(WaitUntil([&] { return program.Active() == form; })) << "the window is active again";
        EXPECT_EQ(program.ExitCode(0), -1) << "the window stays open";
        EXPECT_TRUE(Checked(radios[4])) << "with the same choice";
        EXPECT_TRUE(GetWindowLongA(form, GWL_EXSTYLE) & WS_EX_TOPMOST);
    }

    Click(form, kExitButton.x, kExitButton.y);
    EXPECT_EQ(program.ExitCode(), 0);
    DWORD attributes = GetFileAttributesA(game.settings.c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
}

// Clicks "Save && Exit" where the save cannot be made: the error box names the settings file,
// and once it is confirmed the window is still open.
void ExpectFailedSave(const Program& program, HWND form, const std::string& settings)
{
    Click(form, kSaveButton.x, kSaveButton.y);
    HWND box = program.WaitFor("#32770");
    ASSERT_NE(box, nullptr) << "the error box";
    EXPECT_EQ(Text(box), "Kolvane Utility");
    EXPECT_EQ(Text(GetDlgItem(box, 0xFFFF)), "Unable to write to " + settings + ".");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(form) != FALSE; }));
    EXPECT_EQ(program.ExitCode(0), -1) << "the window stays open";
}

std::string Environment(const char* name)
{
    wchar_t value[1024] = {};
    return GetEnvironmentVariableW(Wide(name).c_str(), value, 1024) ? Narrow(value) : std::string();
}

const char kPlayersFile[] = "[Options]\r\nGameSpeed=2\r\n[Video]\r\nAllowHiResModes=yes\r\nScreenWidth=800\r\n"
                            "ScreenHeight=600\r\n[Audio]\r\nSoundVolume=0.300000\r\n";

// Folder names with letters outside the ANSI code page: the save lands in the program's own
// folder. The code page's best fit would make "Tiberian Sun" of "Tiberian Sūn", and "????" of
// the Cyrillic name.
TEST(Program, SaveLandsInItsOwnFolderWhateverLettersItsNameHas)
{
    const std::string root = TempFolder() + "tolvimar-e2e-names-" + std::to_string(GetTickCount());
    const std::string cyrillic = root + "\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B"; // Игры
    ASSERT_TRUE(CreateDirectoryW(Wide(root).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(Wide(cyrillic).c_str(), nullptr));
    {
        GameFolder lookAlike(programPath, "tolvimar.exe", root + "\\Tiberian Sun");
        ASSERT_TRUE(WriteFile(lookAlike.settings, kPlayersFile));
        for (const std::string& folder : {root + "\\Tiberian S\xC5\xAB" "n", cyrillic + "\\Tiberian Sun"}) {
            SCOPED_TRACE(folder);
            GameFolder game(programPath, "tolvimar.exe", folder);
            ASSERT_TRUE(WriteFile(game.settings, kPlayersFile));
            Program program(game.exe);
            HWND form = program.Form();
            ASSERT_NE(form, nullptr);
            const std::vector<HWND> radios = Children(ChildWithText(form, "Resolution"));
            ASSERT_TRUE(Choose(radios[7]));
            Click(form, kSaveButton.x, kSaveButton.y);
            EXPECT_EQ(program.ExitCode(), 0);
            EXPECT_EQ(Value(game.settings, "ScreenWidth"), "1280");
            EXPECT_EQ(Value(game.settings, "ScreenHeight"), "1024");
            EXPECT_EQ(ReadFile(lookAlike.settings), kPlayersFile) << "the look-alike folder's file is untouched";
        }
    }
    RemoveDirectoryW(Wide(cyrillic).c_str());
    RemoveDirectoryW(Wide(root).c_str());
}

TEST(Program, ReadOnlySettingsFileIsReportedAndLeftAsItWas)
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
TEST(Program, FullDiskIsReportedKeepsTheFileAndTheNextSaveWorksOnceThereIsRoom)
{
    const std::string disk = Environment("TOLVIMAR_SMALL_DISK");
    if (disk.empty())
        GTEST_SKIP() << "no small file system to fill: " << Environment("TOLVIMAR_SMALL_DISK_MISSING");
    GameFolder game(programPath, "tolvimar.exe", WindowsPath(disk) + "\\Tiberian Sun");

    // One page exactly, [Video] before other sections, and a last line without its line end: the
    // rewritten file is a few bytes longer and its tail, another section's value, is what a full
    // disk cuts off.
    std::string file = kPlayersFile;
    file += "[MultiPlayer]\r\n";
    for (int i = 0; file.size() < 4096 - 40; ++i)
        file += "Setting" + std::to_string(i) + "=" + std::string(16, 'a' + i % 26) + "\r\n";
    file += "Handle=";
    file += std::string(4096 - file.size(), 'K');
    ASSERT_EQ(file.size(), 4096u);
    ASSERT_TRUE(WriteFile(game.settings, file));

    const std::string filler = game.path + "\\filler";
    HANDLE fill = CreateFileW(Wide(filler).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(fill, INVALID_HANDLE_VALUE);
    for (const DWORD block : {65536u, 4096u, 1u}) {
        const std::string bytes(block, 'x');
        DWORD put = 0;
        while (::WriteFile(fill, bytes.data(), block, &put, nullptr) && put == block) {
        }
    }
    CloseHandle(fill);

    Program program(game.exe);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    const std::vector<HWND> radios = Children(ChildWithText(form, "Resolution"));
    ASSERT_TRUE(Choose(radios[9]));
    ExpectFailedSave(program, form, game.settings);
    EXPECT_EQ(ReadFile(game.settings), file) << "byte for byte as it was";
    EXPECT_TRUE(Checked(radios[9]));

    ASSERT_TRUE(DeleteFileW(Wide(filler).c_str()));
    Click(form, kSaveButton.x, kSaveButton.y);
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(Value(game.settings, "ScreenWidth"), "1600");
    EXPECT_EQ(Value(game.settings, "ScreenHeight"), "1200");
    const std::string saved = ReadFile(game.settings);
    for (const char* kept : {"SoundVolume=0.300000", "Setting0=aaaaaaaaaaaaaaaa", "KKKKKKKK"})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept;
}

TEST(Program, ErrorRaisedInAHandlerIsReportedAndTheProgramGoesOn)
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
    const UINT raise = RegisterWindowMessageA("TolvimarTestRaise");
    for (const auto& error : errors) {
        SCOPED_TRACE(error.kind);
        if (error.shown) {
            PostMessageA(form, raise, error.kind, 0);
            HWND box = program.WaitFor("#32770");
            ASSERT_NE(box, nullptr) << "the error is reported";
            EXPECT_EQ(Text(box), "Kolvane Utility");
            EXPECT_EQ(Text(GetDlgItem(box, 0xFFFF)), error.shown);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(form) != FALSE; }));
        } else {
            // Handled once the send returns: nothing is shown.
            DWORD_PTR result = 0;
            ASSERT_TRUE(SendMessageTimeoutA(form, raise, error.kind, 0, SMTO_NORMAL, 15000, &result));
            EXPECT_EQ(program.Find("#32770"), nullptr);
        }
        EXPECT_EQ(program.ExitCode(0), -1) << "still running";
    }

    // Still answering input: a click on the first choice checks it.
    const std::vector<HWND> radios = Children(ChildWithText(form, "Resolution"));
    EXPECT_TRUE(Choose(radios[0]));
    Click(form, kExitButton.x, kExitButton.y);
    EXPECT_EQ(program.ExitCode(), 0);
}

TEST(Program, EveryWayOfClosingExitsWithZeroAndWritesNothing)
{
    const struct {
        const char* name;
        std::function<void(HWND form)> close;
    } ways[] = {
        {"Exit without saving", [](HWND form) { Click(form, kExitButton.x, kExitButton.y); }},
        {"close box", [](HWND form) { PostMessageA(form, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4", [](HWND form) {
             PostMessageA(form, WM_SYSKEYDOWN, VK_F4, 0x20000001);
         }},
        {"taskbar Close", [](HWND form) { PostMessageA(GetWindow(form, GW_OWNER), WM_SYSCOMMAND, SC_CLOSE, 0); }},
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

TEST(Program, MinimisingFromTheTaskbarHidesTheWindowUntilRestored)
{
    GameFolder game(programPath);
    Program program(game.exe);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    HWND entry = GetWindow(form, GW_OWNER);
    Screenshot("taskbar");

    PostMessageA(entry, WM_SYSCOMMAND, SC_MINIMIZE, 0); // what the taskbar sends
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(entry) && !IsWindowVisible(form); }));
    PostMessageA(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(entry) && IsWindowVisible(form); }));
    EXPECT_TRUE(WaitUntil([&] { return program.Focus() == ChildWithText(form, "800 x 600"); }));

    PostMessageA(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
}

TEST(Program, HonoursTheShowRequestItWasStartedWith)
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
        ASSERT_TRUE(WaitUntil([&] { return (form = program.Find("TForm1", true)) != nullptr; }));
        HWND entry = GetWindow(form, GW_OWNER);
        if (c.shown == Shown::Minimised) {
            ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(entry) && IsIconic(entry); }));
            SendMessageA(form, WM_NULL, 0, 0); // the loop is running
            EXPECT_FALSE(IsWindowVisible(form));
            PostMessageA(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
        }
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(form) != FALSE; }));
        EXPECT_EQ(IsZoomed(form) != FALSE, c.shown == Shown::Maximised);
        EXPECT_FALSE(IsIconic(entry));
        PostMessageA(form, WM_CLOSE, 0, 0);
        EXPECT_EQ(program.ExitCode(), 0);
    }
}

TEST(Program, RenamedProgramStillWritesBesideItself)
{
    GameFolder game(programPath, "res.exe");
    Program program(game.exe);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    Click(form, kSaveButton.x, kSaveButton.y);
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(Value(game.settings, "ScreenWidth"), "800");
}

TEST(Program, FailedStartUpShowsApplicationErrorAndExitsWithOne)
{
    GameFolder game(noLayoutPath);
    Program program(game.exe);
    HWND box = program.WaitFor("#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box), "Application Error");
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
    const std::string text = Text(GetDlgItem(box, 0xFFFF));
    EXPECT_EQ(text.rfind("Exception EResNotFound in module tolvimar.exe at ", 0), 0u) << text;
    EXPECT_NE(text.find(".\nResource TFORM1 not found."), std::string::npos) << text;
    EXPECT_EQ(program.Find("TForm1"), nullptr);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(program.ExitCode(), 1);
}

TEST(Program, CarriesVersionInformationIconAndManifest)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(programPath.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(programPath.c_str(), 0, size, info.data()));
    auto value = [&](const char* name) {
        char* text = nullptr;
        UINT length = 0;
        const std::string path = std::string("\\StringFileInfo\\040904E4\\") + name;
        return VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) && text
                   ? std::string(text)
                   : std::string();
    };
    EXPECT_EQ(value("FileVersion"), TOLVIMAR_VERSION);
    EXPECT_EQ(value("ProductVersion"), TOLVIMAR_VERSION);
    EXPECT_EQ(value("ProductName"), "Kolvane Utility");
    EXPECT_FALSE(value("FileDescription").empty());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, "%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                  HIWORD(fixed->dwFileVersionLS));
    EXPECT_STREQ(numbers, TOLVIMAR_VERSION);

    HMODULE module = LoadLibraryExA(programPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(FindResourceA(module, "MAINICON", MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */), nullptr);
    HRSRC manifestResource = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24) /* RT_MANIFEST */);
    ASSERT_NE(manifestResource, nullptr);
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(module, manifestResource))),
                               SizeofResource(module, manifestResource));
    EXPECT_NE(manifest.find("<dpiAware"), std::string::npos);
    EXPECT_EQ(manifest.find("<requestedExecutionLevel"), std::string::npos) << "virtualised like the game";
    FreeLibrary(module);
}

// The release check: the program unpacked from the zip, run in its own folder as a player would.
TEST(Release, SaveAndExitWritesBesideTheUnpackedProgram)
{
    if (releasePath.empty())
        GTEST_SKIP() << "no unpacked release given";
    const std::string settings = releasePath.substr(0, releasePath.rfind('\\')) + "\\sun.ini";
    Program program(releasePath);
    HWND form = program.Form();
    ASSERT_NE(form, nullptr);
    Click(form, kSaveButton.x, kSaveButton.y);
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(Value(settings, "ScreenWidth"), "800");
    EXPECT_EQ(Value(settings, "ScreenHeight"), "600");
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: e2e_tests PROGRAM PROGRAM-WITHOUT-LAYOUT PROGRAM-WITH-TEST-HOOKS [UNPACKED-RELEASE]\n");
        return 2;
    }
    programPath = WindowsPath(argv[1]);
    noLayoutPath = WindowsPath(argv[2]);
    testHooksPath = WindowsPath(argv[3]);
    if (argc > 4)
        releasePath = WindowsPath(argv[4]);
    return RUN_ALL_TESTS();
}
