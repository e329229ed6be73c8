// The application object: its window, which carries the title and the icon on the taskbar, the
// message loop, and the reports of an error that no handler caught.
#include "Application.h"

#include "ErrorBoundary.h"
#include "ErrorText.h"
#include "Resources.h"
#include "SysUtils.h"
#include "WideText.h"

#include <string_view>
#include <typeinfo>
#include <vector>

namespace {

TApplication theApplication;

} // namespace

// An address constant, set before any constructor runs, so it is already valid while the object is
// being built.
TApplication* Application = &theApplication;

TApplication::TApplication()
{
    // The callback captures nothing and goes through the global pointer. HandleException rethrows
    // the current exception, so the callback must run while one is being handled.
    SetErrorReport([]() noexcept { Application->HandleException(); });
}

TApplication::~TApplication()
{
    // Destroying a window also destroys any windows it owns, so the forms are released first.
    forms_.clear();
    if (handle_)
        DestroyWindow(handle_);
}

void TApplication::Initialize()
{
    // A second call does nothing once the window exists.
    if (handle_)
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowRoute<TApplication>::Proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, L"MAINICON"); // shared: never destroyed
    windowClass.lpszClassName = L"TApplication";
    if (!RegisterClassExW(&windowClass))
        throw EOSError("Cannot register the application window class");
    // The taskbar entry: a captioned window of no size, shown once the main form is.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    handle_ = CreateWindowExW(0, L"TApplication", Wide(title_).c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0,
                              nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!handle_)
        throw EOSError("Cannot create the application window");
    // Each icon is loaded at the exact size the system uses for it. Unlike the class icon these
    // are not shared, so the two members hold them for as long as the window may show them.
    icon_.Reset(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                              GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0)));
    smallIcon_.Reset(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
    SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.Get()));
    SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.Get()));
}

void TApplication::SetTitle(const std::string& title)
{
    // Kept even when there is no window yet; Initialize then creates the window with it.
    title_ = title;
    if (handle_)
        SetWindowTextW(handle_, Wide(title_).c_str());
}

void TApplication::Run()
{
    // Without a main form there is nothing to show or to end the loop, so it returns at once.
    if (!mainForm_)
        return;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    // Follows the show state asked for by whoever launched the program, if one was given.
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
    if (show == SW_SHOWMINNOACTIVE) {
        ShowWindow(handle_, SW_SHOWMINNOACTIVE); // the main form appears when the entry is restored
    } else {
        // The taskbar window is shown without activation, so the main form shown next can take it.
        ShowWindow(handle_, SW_SHOWNA);
        mainForm_->Show(show == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    }

    MSG message;
    while (!terminated_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // The BOOL has three outcomes: -1 for failure, 0 for WM_QUIT and anything else for a
        // message, so a plain truth test would take a failure for a message.
        if (got == -1)
            throw EOSError("The message loop failed");
        if (got == 0) {
            terminated_ = true;
            break;
        }
        // The dialog manager gives Tab and the arrow keys their usual meaning in the form.
        if (IsDialogMessageW(mainForm_->Handle(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TApplication::Minimize()
{
    if (mainForm_)
        ShowWindow(mainForm_->Handle(), SW_HIDE);
    // Goes straight to the default procedure. Sending WM_SYSCOMMAND to the window instead would
    // arrive in WndProc and call Minimize again without end.
    DefWindowProcW(handle_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void TApplication::Restore()
{
    // Bypasses WndProc for the same reason as in Minimize. The entry is restored first, then the
    // form is shown and made active.
    DefWindowProcW(handle_, WM_SYSCOMMAND, SC_RESTORE, 0);
    if (mainForm_) {
        mainForm_->Show(SW_SHOW);
        SetActiveWindow(mainForm_->Handle());
    }
}

LRESULT TApplication::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE: // Close of the taskbar entry
        // Closing is left to the main form. Returning 0 keeps the default procedure from
        // destroying this window.
        if (mainForm_)
            mainForm_->Close();
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, so they are masked off: 0xF022
        // becomes 0xF020, SC_MINIMIZE.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            Minimize();
            return 0;
        case SC_RESTORE:
            Restore();
            return 0;
        }
        break;
    case WM_ACTIVATE:
        // Activating the entry activates the main form, unless a box of ours holds the input.
        if (LOWORD(wParam) != WA_INACTIVE && mainForm_ && IsWindowVisible(mainForm_->Handle()) &&
            IsWindowEnabled(mainForm_->Handle())) {
            SetActiveWindow(mainForm_->Handle());
            return 0;
        }
        break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

// Must be called while an exception is being handled, because the bare throw rethrows that one and
// would end the program if there were none. EAbort is dropped silently and has to be tested first,
// since the first matching clause wins. Types outside these clauses reach the outer catch and go
// unreported.
void TApplication::HandleException()
{
    try {
        try {
            throw;
        } catch (const EAbort&) {
        } catch (const Exception& e) {
            ShowException(e.Message());
        } catch (const std::exception& e) {
            ShowException(e.what());
        }
    } catch (...) {
        // The report itself must never raise into system code.
    }
}

void TApplication::ShowException(const std::string& message)
{
    ShowMessageBox(WithReportPeriod(message), title_, MB_ICONERROR);
}

namespace {

// Set by ShowMessageBox just before its box opens and cleared again once the box has closed.
HHOOK boxHook = nullptr;

// Raises our message box above topmost forms: a box owned by the (non-topmost) application
// window would otherwise open behind a form that stays on top.
LRESULT CALLBACK RaiseMessageBox(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    // This code arrives just before a window is activated, with its handle in wParam. Other
    // windows can be activated too, so the class name is checked: #32770 is the system's dialog
    // class.
    if (code == HCBT_ACTIVATE) {
        wchar_t className[16] = {};
        const HWND window = reinterpret_cast<HWND>(wParam);
        if (GetClassNameW(window, className, 16) && std::wstring_view(className) == L"#32770")
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return CallNextHookEx(boxHook, code, wParam, lParam);
}

// Records only the windows it disables itself. A window that was already disabled is left out of
// the list, so ShowMessageBox will not enable it by mistake afterwards.
BOOL CALLBACK DisableThreadWindow(HWND window, LPARAM list) noexcept
{
    if (IsWindowVisible(window) && IsWindowEnabled(window)) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        EnableWindow(window, FALSE);
    }
    return TRUE;
}

} // namespace

int TApplication::ShowMessageBox(const std::string& text, const std::string& caption, UINT flags)
{
    // Modal to the whole application, as a dialog of the main form would be.
    const HWND active = GetActiveWindow();
    std::vector<HWND> disabled;
    // Runs before the box is created, so the box itself is not among the disabled windows.
    EnumThreadWindows(GetCurrentThreadId(), DisableThreadWindow, reinterpret_cast<LPARAM>(&disabled));
    // Limited to this thread. If the hook cannot be set the box still opens, only without being
    // raised.
    boxHook = SetWindowsHookExW(WH_CBT, RaiseMessageBox, nullptr, GetCurrentThreadId());
    const int result = ::MessageBoxW(handle_, Wide(text).c_str(), Wide(caption).c_str(), flags);
    if (boxHook)
        UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
    // Enabling comes before reactivation, so the earlier window can take input again by the time
    // it is made active.
    for (HWND window : disabled)
        EnableWindow(window, TRUE);
    // The earlier window may have been destroyed while the box was open.
    if (active && IsWindow(active))
        SetActiveWindow(active);
    return result;
}

// Describes the exception being handled in a plain system box, without using the Application
// object. It must be called from a catch block, and it returns 1 after the box closes.
int ReportStartupFailure()
{
    std::string className = "Exception";
    std::string message;
    const void* address = nullptr;
    try {
        throw;
    } catch (const Exception& e) {
        className = e.ClassName();
        message = e.Message();
        address = e.ExceptAddr();
    } catch (const std::exception& e) {
        // A standard exception carries no address here, so the report falls back to the program's
        // own module and offset 0.
        className = ClassNameOf(typeid(e).name());
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }

    HMODULE module = nullptr;
    // Finds the module whose memory contains the address. The reference count is left unchanged,
    // so there is nothing to release.
    if (!address || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                            GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                        static_cast<const wchar_t*>(address), &module))
        module = GetModuleHandleW(nullptr);
    std::string path;
    // If the path lookup raises, the name stays empty and the report still appears.
    try {
        path = ModuleFileName(module);
    } catch (const Exception&) {
    }
    // With no slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is kept.
    const std::string fileName = path.substr(path.find_last_of("\\/") + 1);
    // The offset is relative to where the module is loaded: address 0x401234 in a module at
    // 0x400000 gives 0x1234.
    const auto offset = address ? reinterpret_cast<UINT_PTR>(address) - reinterpret_cast<UINT_PTR>(module) : 0;
    const std::string text = "Exception " + className + " in module " + fileName + " at " +
                             HexOffset(static_cast<unsigned long>(offset)) + ".\n" + WithFinalPeriod(message);
    // With no owner window, MB_TASKMODAL is what disables this thread's other top-level windows
    // while the box is open.
    MessageBoxW(nullptr, Wide(text).c_str(), L"Application Error", MB_ICONERROR | MB_OK | MB_TASKMODAL);
    return 1;
}
