// What the end-to-end tests drive the real program with: a scratch game folder, the running
// program and its windows, input, the screen's pixels and bounded waits. The tests run under the
// same Wine prefix and virtual desktop as the program and see it through Win32, as a player and
// the game would. Paths and texts are UTF-8 here and reach Win32 as UTF-16, through the wide
// functions, so that a folder with letters outside the ANSI code page is the folder it names.
// Every wait polls against a deadline; none sleeps a fixed time.
#pragma once

#include "Choices.h"
#include "KernelHandles.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The programs under test, as Windows paths, from the command line.
extern std::string programPath;   // the built program
extern std::string noLayoutPath;  // the same program built without its stored layout
extern std::string testHooksPath; // the same program with its test hooks: a handler raises on request
extern std::string releasePath;   // optional: tolvimar.exe unpacked from a release zip, run where it is

bool WaitUntil(const std::function<bool()>& ready, DWORD timeoutMs = 15000);

std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& wide);
std::string Environment(const char* name);
std::string TempFolder();
// A Unix path as Wine names it, "Z:\..."; a Windows path as it is.
std::string WindowsPath(std::string path);

std::string ReadFile(const std::string& path);
// False when the disk took less than all of it.
bool WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// What the game reads from section Video: the value of a key, or "" without one.
std::string Value(const std::string& settings, const char* key);

// A game folder with the program in it, removed afterwards; by default a new one in the temporary
// folder, else the folder given (made when missing).
class GameFolder {
public:
    explicit GameFolder(const std::string& program, const char* name = "tolvimar.exe", std::string folder = {});
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    std::string path, exe, settings;
};

// The running program and the windows it shows; ended, if still running, when released.
class Program {
public:
    // Started as a shortcut or a launcher would, with a show request when one is given.
    explicit Program(const std::string& exe, int showCommand = -1);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return started_; }
    // A top-level window of the program with this class, or null; a hidden one only when asked.
    HWND Find(const char* className, bool hiddenToo = false) const;
    HWND WaitFor(const char* className) const;
    // The form once it is shown and has the focus.
    HWND Form() const;
    HWND Focus() const;
    HWND Active() const;
    // The exit code once the process has ended, or -1 when it is still running after the wait.
    long ExitCode(DWORD timeoutMs = 15000) const;

private:
    UniqueKernelHandle process_;
    DWORD processId_ = 0, threadId_ = 0;
    bool started_ = false;
};

std::string Text(HWND window);
std::string ClassOf(HWND window);
std::vector<HWND> Children(HWND parent);
HWND ChildWithText(HWND parent, const std::string& text);
RECT RectIn(HWND window, HWND parent);
// The choices the window shows, a radio button a row, and the one checked when it opens.
using resolution::kChoices;
using resolution::kDefaultChoice;
// The radio buttons, top to bottom.
std::vector<HWND> Radios(HWND form);
bool Checked(HWND radio);
// Clicks a choice and waits until it is checked.
bool Choose(HWND radio);

// A stored-layout coordinate (96 dpi) in screen pixels at the density the program runs at.
int Px(int designed);

// The flat buttons are windowless: their stored bounds in the form, and their middles.
struct Bounds {
    int left, top, width, height;
};
inline constexpr Bounds kSaveBounds{184, 367, 221, 21};
inline constexpr Bounds kExitBounds{184, 395, 220, 21};
extern const POINT kSaveButton; // in client pixels
extern const POINT kExitButton;

// Mouse input as the form receives it, in client pixels, posted: each message carries its own
// position, which no pointer event can overtake. For verdicts that hang on where a button is
// released.
void Mouse(HWND form, UINT message, int x, int y, WPARAM keys = 0);
void Click(HWND form, int x, int y);
void Key(HWND target, WPARAM key);
// Real pointer input, as the mouse gives it, at a point of the form's client area.
void MoveMouse(HWND form, int x, int y);

// Clicks "Save && Exit" where the save cannot be made: the error box names the settings file,
// and once it is confirmed the window is still open.
void ExpectFailedSave(const Program& program, HWND form, const std::string& settings);

// Fills the disk the folder is on, in a file of its own; removed when released.
class Filler {
public:
    explicit Filler(const std::string& folder);
    ~Filler();
    Filler(const Filler&) = delete;
    Filler& operator=(const Filler&) = delete;
    // Takes whatever room came free since: a program that ended a moment ago may let go of the
    // pages of its own file, on this disk, after its folder is gone.
    void TopUp();
    void Remove();

private:
    std::string path_;
};

// The pixels of a rectangle of the screen as it is now, row by row, top down.
class ScreenPixels {
public:
    explicit ScreenPixels(const RECT& area);
    // A piece of the form's client area.
    ScreenPixels(HWND form, const RECT& area);
    // At a point relative to the area's top left corner.
    COLORREF At(int x, int y) const;
    void SaveBitmap(const std::string& path) const;

private:
    BITMAPINFOHEADER Header() const;

    int width_, height_;
    std::vector<DWORD> pixels_;
};

// When TOLVIMAR_SCREENSHOTS names a folder, saves the screen there as NAME.bmp, for a person to look at.
void Screenshot(const char* name);

// A player's settings file.
inline const std::string kPlayersFile = "[Options]\r\nGameSpeed=2\r\n[Video]\r\nAllowHiResModes=yes\r\nScreenWidth=800\r\n"
                                        "ScreenHeight=600\r\n[Audio]\r\nSoundVolume=0.300000\r\n";
