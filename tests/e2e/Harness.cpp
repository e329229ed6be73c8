/*
 * Copies a Windows program into a scratch folder, runs it as a separate process and works it
 * through window handles, messages and screen pixels. main fills the path globals before the tests
 * run; a test then makes a GameFolder, starts a Program on its exe, takes the form from it and
 * passes that handle to the input and lookup functions. Results come back through the settings
 * file, the exit code and ScreenPixels. The program reacts in its own time, so window lookups and
 * choices poll through WaitUntil. Program and Filler objects must be released before the
 * GameFolder they use.
 */
#include "Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

std::string programPath;
std::string noLayoutPath;
std::string testHooksPath;
std::string releasePath;

// The condition is tried before the clock, so it runs at least once even with a timeout of 0. The
// unsigned subtraction stays right when GetTickCount wraps round to zero.
bool WaitUntil(const std::function<bool()>& ready, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (!ready()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

std::wstring Wide(const std::string& text)
{
    // One wide character per byte is always enough room: UTF-8 spends at least one byte on each
    // UTF-16 unit. The resize then cuts to the count really written.
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                             wide.data(), static_cast<int>(wide.size()))));
    return wide;
}

std::string Narrow(const std::wstring& wide)
{
    // Three bytes per unit is the worst case; a surrogate pair needs four bytes for its two units.
    std::string text(wide.size() * 3, '\0');
    text.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                             text.data(), static_cast<int>(text.size()), nullptr,
                                                             nullptr)));
    return text;
}

std::string Environment(const char* name)
{
    wchar_t value[1024] = {};
    return GetEnvironmentVariableW(Wide(name).c_str(), value, 1024) ? Narrow(value) : std::string();
}

std::string TempFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return Narrow(temp);
}

std::string WindowsPath(std::string path)
{
    // A path with a drive comes back unchanged, while "/tmp/a.exe" becomes "Z:\tmp\a.exe".
    if (path.size() > 1 && path[1] == ':')
        return path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
}

// A file that cannot be opened gives "", the same as an empty one. Sharing for writing lets it be
// read while another process has it open to write.
std::string ReadFile(const std::string& path)
{
    std::string bytes;
    const UniqueFile file = Owned<UniqueFile>(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                         nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return bytes;
    char buffer[4096];
    DWORD got = 0;
    // At the end of the file the call succeeds with zero bytes, so both results are tested.
    while (::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    const UniqueFile file =
        Owned<UniqueFile>(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD put = 0;
    return file && ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
           put == bytes.size();
}

bool Exists(const std::string& path)
{
    return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Value(const std::string& settings, const char* key)
{
    wchar_t value[64] = {};
    // The path must be a full one: Windows looks for a bare file name in its own folder.
    GetPrivateProfileStringW(L"Video", Wide(key).c_str(), L"", value, 64, Wide(settings).c_str());
    return Narrow(value);
}

// The default name joins the tick count and the running test's name, so it can only be built
// inside a test. A folder that exists already is used as it is, and settings is only a path here:
// no file is made.
GameFolder::GameFolder(const std::string& program, const char* name, std::string folder)
    : path(folder.empty() ? TempFolder() + "tolvimar-e2e-" + std::to_string(GetTickCount()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name()
                          : std::move(folder))
{
    CreateDirectoryW(Wide(path).c_str(), nullptr);
    exe = path + "\\" + name;
    CopyFileW(Wide(program).c_str(), Wide(exe).c_str(), FALSE);
    settings = path + "\\sun.ini";
}

GameFolder::~GameFolder()
{
    // A read-only file cannot be deleted, so the attribute goes first. A test may have put a
    // folder in the file's place, hence both ways of removal below; the one that does not fit just
    // fails.
    SetFileAttributesW(Wide(settings).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(Wide(exe).c_str());
    DeleteFileW(Wide(settings).c_str());
    RemoveDirectoryW(Wide(settings).c_str());
    // Succeeds only on an empty folder, so anything else put there, such as a filler, must be gone
    // by now.
    RemoveDirectoryW(Wide(path).c_str());
}

Program::Program(const std::string& exe, int showCommand)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // 0 is a real request, SW_HIDE; only a negative value means none.
    if (showCommand >= 0) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(showCommand);
    }
    // Quoted because the path may hold spaces, and kept in a variable because CreateProcessW may
    // write to the buffer.
    std::wstring commandLine = L"\"" + Wide(exe) + L"\"";
    PROCESS_INFORMATION process{};
    started_ = CreateProcessW(Wide(exe).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process) != FALSE;
    process_.Reset(process.hProcess);
    const UniqueKernelHandle thread(process.hThread); // not kept: the tests wait for the process
    processId_ = process.dwProcessId;
    threadId_ = process.dwThreadId;
}

Program::~Program()
{
    if (!started_)
        return;
    if (WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.Get(), 99);
        // TerminateProcess returns before the process is gone, and until then its exe cannot be
        // deleted by GameFolder.
        WaitForSingleObject(process_.Get(), 5000);
    }
}

namespace {

// Carries the criteria into the EnumWindows callback and the match back out; found stays null when
// no window fits.
struct Search {
    DWORD pid;
    const char* className;
    bool hiddenToo;
    HWND found;
};

BOOL CALLBACK Match(HWND window, LPARAM param) noexcept
{
    auto* s = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == s->pid && (s->hiddenToo || IsWindowVisible(window)) && ClassOf(window) == s->className) {
        s->found = window;
        // FALSE ends the enumeration, so the first match is kept.
        return FALSE;
    }
    return TRUE;
}

// The handles stay null when the call fails, as it does once the thread has ended.
GUITHREADINFO ThreadInfo(DWORD thread)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(thread, &info);
    return info;
}

} // namespace

HWND Program::Find(const char* className, bool hiddenToo) const
{
    Search search{processId_, className, hiddenToo, nullptr};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND Program::WaitFor(const char* className) const
{
    HWND window = nullptr;
    WaitUntil([&] { return (window = Find(className)) != nullptr; });
    return window;
}

HWND Program::Form() const
{
    HWND form = WaitFor("TForm1");
    // Any focused window on the program's first thread ends this wait. The form is returned even
    // if the focus never comes.
    WaitUntil([&] { return form && Focus() != nullptr; });
    return form;
}

HWND Program::Focus() const
{
    return ThreadInfo(threadId_).hwndFocus;
}

HWND Program::Active() const
{
    return ThreadInfo(threadId_).hwndActive;
}

long Program::ExitCode(DWORD timeoutMs) const
{
    // A timeout of 0 asks for the state at this moment without waiting.
    if (WaitForSingleObject(process_.Get(), timeoutMs) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.Get(), &code);
    return static_cast<long>(code);
}

std::string Text(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return Narrow(text);
}

std::string ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return Narrow(name);
}

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// Searches depth first: a child's own text is compared before its descendants, and the match must
// be exact.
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
    // The RECT is mapped as two points, its corners. With the parent's client area starting at
    // screen x 100, a left edge at 112 becomes 12.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::vector<HWND> Radios(HWND form)
{
    return Children(ChildWithText(form, "Resolution"));
}

bool Checked(HWND radio)
{
    return SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Choose(HWND radio)
{
    // Posted, so a handler that runs long cannot block the test here. A button already checked
    // passes the wait at once.
    PostMessageW(radio, BM_CLICK, 0, 0);
    return WaitUntil([&] { return Checked(radio); });
}

int Px(int designed)
{
    // Read once and kept for the whole run. MulDiv rounds to the nearest: 367 at 120 dpi is 458.75
    // and gives 459.
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int value = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return value;
    }();
    return MulDiv(designed, dpi, 96);
}

// Half of the 221 by 21 bounds, rounded down, is added before scaling; at 96 dpi the point is 294,
// 377.
const POINT kSaveButton{Px(kSaveBounds.left + 110), Px(kSaveBounds.top + 10)};
const POINT kExitButton{Px(kExitBounds.left + 110), Px(kExitBounds.top + 10)};

void Mouse(HWND form, UINT message, int x, int y, WPARAM keys)
{
    PostMessageW(form, message, keys, MAKELPARAM(x, y));
}

void Click(HWND form, int x, int y)
{
    Mouse(form, WM_MOUSEMOVE, x, y);
    Mouse(form, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    Mouse(form, WM_LBUTTONUP, x, y);
}

// Posting goes round the keyboard focus, so the caller names the window, usually what
// Program::Focus returns.
void Key(HWND target, WPARAM key)
{
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

void MoveMouse(HWND form, int x, int y)
{
    POINT point{x, y};
    ClientToScreen(form, &point);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute input runs from 0 to 65535 across the screen; dividing by the width less one puts
    // the last pixel, 1023 of 1024, at exactly 65535.
    input.mi.dx = MulDiv(point.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(point.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
    SetCursorPos(point.x, point.y); // exactly there, whatever the rounding above
}

// A failed ASSERT leaves only this function; the calling test goes on.
void ExpectFailedSave(const Program& program, HWND form, const std::string& settings)
{
    Click(form, kSaveButton.x, kSaveButton.y);
    HWND box = program.WaitFor("#32770");
    ASSERT_NE(box, nullptr) << "the error box";
    EXPECT_EQ(Text(box), "Kolvane Utility");
    EXPECT_EQ(Text(GetDlgItem(box, 0xFFFF)), "Unable to write to " + settings + ".");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    // The form is disabled while the box is open, so its being enabled again shows that the box
    // has been dismissed.
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(form) != FALSE; }));
    EXPECT_EQ(program.ExitCode(0), -1) << "the window stays open";
}

namespace {

void FillUp(const std::string& path, DWORD access, DWORD disposition)
{
    const UniqueFile fill = Owned<UniqueFile>(CreateFileW(Wide(path).c_str(), access, 0, nullptr, disposition, 0, nullptr));
    EXPECT_TRUE(fill);
    // Smaller blocks take what larger ones leave. If 70000 bytes are free and a write that does
    // not fit takes nothing, one block of 65536 leaves 4464, one of 4096 leaves 368, and single
    // bytes use those up.
    for (const DWORD block : {65536u, 4096u, 1u}) {
        const std::string bytes(block, 'x');
        DWORD put = 0;
        while (::WriteFile(fill.Get(), bytes.data(), block, &put, nullptr) && put == block) {
        }
    }
}

} // namespace

Filler::Filler(const std::string& folder) : path_(folder + "\\filler")
{
    FillUp(path_, GENERIC_WRITE, CREATE_ALWAYS);
}

void Filler::TopUp()
{
    // Append access alone makes writes land at the end; writing from the start would only replace
    // bytes the filler already holds. The file must still exist, so this cannot follow Remove.
    FillUp(path_, FILE_APPEND_DATA, OPEN_EXISTING);
}

Filler::~Filler()
{
    // Harmless after an earlier Remove: deleting a missing file just fails.
    Remove();
}

void Filler::Remove()
{
    DeleteFileW(Wide(path_).c_str());
}

ScreenPixels::ScreenPixels(const RECT& area)
    : width_(area.right - area.left), height_(area.bottom - area.top), pixels_(std::size_t(width_) * height_)
{
    const WindowDC screen(nullptr);
    const UniqueDC memory(CreateCompatibleDC(screen.Get()));
    BITMAPINFOHEADER header = Header();
    void* bits = nullptr;
    const UniqueBitmap bitmap(
        CreateDIBSection(screen.Get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0));
    // Declared after the bitmap and the memory DC, so it is destroyed before them; a bitmap still
    // selected into a DC cannot be deleted.
    const SelectGuard selected(memory.Get(), bitmap.Get());
    BitBlt(memory.Get(), 0, 0, width_, height_, screen.Get(), area.left, area.top, SRCCOPY);
    // GDI may batch the copy, so it must be flushed before the bits are read directly. They belong
    // to the bitmap and are copied out while it lives.
    GdiFlush();
    std::copy_n(static_cast<const DWORD*>(bits), pixels_.size(), pixels_.begin());
}

namespace {

RECT OnScreen(HWND window, RECT area)
{
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&area), 2);
    return area;
}

} // namespace

ScreenPixels::ScreenPixels(HWND form, const RECT& area) : ScreenPixels(OnScreen(form, area)) {}

COLORREF ScreenPixels::At(int x, int y) const
{
    const DWORD pixel = pixels_[std::size_t(y) * width_ + x];
    // The pixel holds red in its high colour byte, a COLORREF in its lowest: 0x00112233 becomes
    // 0x00332211. The point must lie inside the area, as the index is not checked.
    return RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
}

void ScreenPixels::SaveBitmap(const std::string& path) const
{
    const BITMAPINFOHEADER header = Header();
    // Opaque: viewers read the fourth byte as alpha, which a screen copy leaves at zero.
    std::vector<DWORD> opaque(pixels_);
    for (DWORD& pixel : opaque)
        pixel |= 0xFF000000;
    const DWORD size = static_cast<DWORD>(opaque.size() * sizeof(DWORD));
    // The pixels start after both headers, 14 + 40 = 54 bytes in; a 2 by 1 picture makes a file of
    // 62.
    const BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof header + size), 0, 0,
                                sizeof(BITMAPFILEHEADER) + sizeof header};
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(opaque.data()), size);
    WriteFile(path, bytes);
}

BITMAPINFOHEADER ScreenPixels::Header() const
{
    // The negative height makes the rows run top down, which At's index relies on. At 32 bits a
    // row needs no padding, so the pixels can be copied in one piece.
    return {sizeof(BITMAPINFOHEADER), width_, -height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
}

void Screenshot(const char* name)
{
    const std::string folder = Environment("TOLVIMAR_SCREENSHOTS");
    if (folder.empty())
        return;
    ScreenPixels({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)})
        .SaveBitmap(folder + "\\" + name + ".bmp");
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Counted after InitGoogleTest has taken its own flags out of argv, so only the program paths
    // remain.
    if (argc < 4) {
        std::fprintf(stderr, "usage: e2e_tests PROGRAM PROGRAM-WITHOUT-LAYOUT PROGRAM-WITH-TEST-HOOKS [UNPACKED-RELEASE]\n");
        return 2;
    }
    programPath = WindowsPath(argv[1]);
    noLayoutPath = WindowsPath(argv[2]);
    testHooksPath = WindowsPath(argv[3]);
    // Left empty without a fourth path, by which a test can tell that no release was given.
    if (argc > 4)
        releasePath = WindowsPath(argv[4]);
    return RUN_ALL_TESTS();
}
