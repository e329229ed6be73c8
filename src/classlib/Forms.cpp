#include "Forms.h"

#include "AHMTIEButton.h"
#include "ErrorText.h"
#include "ExtCtrls.h"
#include "Resources.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "WideText.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

// The runtime's default for std::terminate. Its own version writes a demangled report to the
// console, which a GUI program does not have; defining it here keeps that version and its
// demangler (a tenth of the program) out. Every error that can be reported is caught before this.
namespace __gnu_cxx {
void __verbose_terminate_handler()
{
    std::abort();
}
} // namespace __gnu_cxx

namespace {

TApplication theApplication;

Scaler ScalerFor(const LayoutObject& layout)
{
    WindowDC screen(nullptr);
    return {static_cast<int>(layout.Integer("PixelsPerInch", 96)), GetDeviceCaps(screen.Get(), LOGPIXELSY)};
}

// The classes a stored layout may name.
std::unique_ptr<TControl> CreateControl(TWinControl& parent, const LayoutObject& layout, const Scaler& scale)
{
    const std::string& name = layout.className;
    if (name == "TGroupBox")
        return std::make_unique<TGroupBox>(parent, layout, scale);
    if (name == "TRadioButton")
        return std::make_unique<TRadioButton>(parent, layout, scale);
    if (name == "TEdit")
        return std::make_unique<TEdit>(parent, layout, scale);
    if (name == "TImage")
        return std::make_unique<TImage>(parent, layout, scale);
    if (name == "TAHMIEButton")
        return std::make_unique<TAHMIEButton>(parent, layout, scale);
    throw EReadError("Class " + name + " not found");
}

} // namespace

TApplication* Application = &theApplication;

// ---------------------------------------------------------------------------------------------
// TForm

TForm::TForm(const char* layoutResource, EventTable events)
    : TForm(ParseLayout(LoadResourceData(layoutResource, MAKEINTRESOURCEA(10) /* RT_RCDATA */)), events)
{
}

TForm::TForm(const LayoutObject& layout, EventTable events)
    : TWinControl(nullptr, layout, ScalerFor(layout)), background_(Color())
{
    const Scaler scale = ScalerFor(layout);
    const std::string border = layout.Identifier("BorderStyle", "bsSizeable");
    if (border != "bsDialog")
        throw EReadError("Unsupported BorderStyle " + border);
    centreOnDesktop_ = layout.Identifier("Position", "poDesigned") == "poDesktopCenter";

    // A fixed dialog frame: close box only, and no title-bar icon (the modal frame drops it).
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    if (layout.Identifier("FormStyle", "fsNormal") == "fsStayOnTop")
        exStyle |= WS_EX_TOPMOST;
    RECT frame{0, 0, scale(layout.Integer("ClientWidth", 0)), scale(layout.Integer("ClientHeight", 0))};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const RECT& stored = BoundsRect();
    CreateParams params;
    params.className = layout.className.c_str();
    params.style = style;
    params.exStyle = exStyle;
    params.parent = Application->Handle(); // owned by the application: no taskbar entry of its own
    params.bounds = {stored.left, stored.top, stored.left + frame.right - frame.left,
                     stored.top + frame.bottom - frame.top};
    params.text = Caption();
    backgroundBrush_.Reset(CreateSolidBrush(background_));
    RegisterOwnClass(params.className, nullptr);
    CreateHandle(params, true);
    ReadChildren(*this, layout, scale, events);
}

void TForm::ReadChildren(TWinControl& parent, const LayoutObject& layout, const Scaler& scale, EventTable events)
{
    // Windows are created in tab order, which is also the order the dialog manager walks.
    std::vector<const LayoutObject*> children;
    for (const auto& child : layout.children)
        children.push_back(&child);
    std::stable_sort(children.begin(), children.end(), [](const LayoutObject* a, const LayoutObject* b) {
        return a->Integer("TabOrder", 1 << 20) < b->Integer("TabOrder", 1 << 20);
    });
    for (const LayoutObject* child : children) {
        std::unique_ptr<TControl> control = CreateControl(parent, *child, scale);
        for (const auto& [property, value] : child->properties) {
            if (property.rfind("On", 0) != 0)
                continue;
            const std::string method = child->Identifier(property);
            const auto handler = std::find_if(events.begin(), events.end(),
                                              [&](const auto& event) { return method == event.first; });
            if (handler == events.end())
                throw EReadError("Method " + method + " not found");
            if (!control->SetEvent(property, handler->second))
                throw EReadError("Property " + child->name + "." + property + " does not exist");
        }
        TControl* added = control.get();
        parent.InsertControl(std::move(control));
        if (added->IsWindowed())
            ReadChildren(static_cast<TWinControl&>(*added), *child, scale, events);
        else if (&parent != this)
            throw EReadError("Graphic control " + child->name + " must sit on the form");
    }
}

void TForm::Show(int showCommand)
{
    if (!shownOnce_ && centreOnDesktop_) {
        RECT window;
        GetWindowRect(Handle(), &window);
        const int width = window.right - window.left;
        const int height = window.bottom - window.top;
        SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    shownOnce_ = true;
    ShowWindow(Handle(), showCommand);
    UpdateWindow(Handle());
}

void TForm::Close()
{
    if (Application->MainForm() == this)
        Application->Terminate();
    else
        ShowWindow(Handle(), SW_HIDE);
}

TGraphicControl* TForm::GraphicAt(POINT point) const
{
    // The last one painted is the one on top.
    for (auto it = Controls().rbegin(); it != Controls().rend(); ++it) {
        if (!(*it)->IsWindowed() && (*it)->Visible()) {
            auto* graphic = static_cast<TGraphicControl*>(it->get());
            if (graphic->Contains(point))
                return graphic;
        }
    }
    return nullptr;
}

void TForm::SetHot(TGraphicControl* control)
{
    if (control == hot_)
        return;
    if (hot_)
        hot_->MouseLeave();
    hot_ = control;
    if (hot_) {
        hot_->MouseEnter();
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
        TrackMouseEvent(&track);
    }
}

void TForm::Paint(HDC dc, const RECT& area) const
{
    // No pixel is painted twice on screen, so nothing flickers, and no canvas the size of the
    // window is made: the background goes round the graphic controls; an opaque one is drawn
    // straight; one drawn over the background (a flat button) is put together off screen, in a
    // bitmap of the part of it that is damaged, and copied once.
    std::vector<const TGraphicControl*> graphics;
    for (const auto& control : Controls()) {
        RECT overlap;
        if (!control->IsWindowed() && control->Visible() && IntersectRect(&overlap, &area, &control->BoundsRect()))
            graphics.push_back(static_cast<const TGraphicControl*>(control.get()));
    }
    const int saved = SaveDC(dc);
    for (const TGraphicControl* graphic : graphics) {
        const RECT& bounds = graphic->BoundsRect();
        ExcludeClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    }
    FillRect(dc, &area, backgroundBrush_.Get());
    RestoreDC(dc, saved);

    for (const TGraphicControl* graphic : graphics) {
        if (graphic->Opaque()) {
            graphic->Paint(dc);
            continue;
        }
        RECT part;
        IntersectRect(&part, &area, &graphic->BoundsRect());
        const int width = part.right - part.left;
        const int height = part.bottom - part.top;
        UniqueDC memory(CreateCompatibleDC(dc));
        UniqueBitmap canvas(CreateCompatibleBitmap(dc, width, height));
        SelectGuard selected(memory.Get(), canvas.Get());
        SetViewportOrgEx(memory.Get(), -part.left, -part.top, nullptr); // the control draws in client pixels
        FillRect(memory.Get(), &part, backgroundBrush_.Get());
        graphic->Paint(memory.Get());
        BitBlt(dc, part.left, part.top, width, height, memory.Get(), part.left, part.top, SRCCOPY);
    }
}

void TForm::NextControl(WPARAM wParam, LPARAM lParam)
{
    // What a dialog does for Tab and the arrow keys, as IsDialogMessage asks it to.
    HWND next = lParam ? reinterpret_cast<HWND>(wParam)
                       : GetNextDlgTabItem(Handle(), GetFocus(), wParam != 0 ? TRUE : FALSE);
    if (next && IsChild(Handle(), next))
        SetFocus(next);
}

#ifdef TOLVIMAR_TEST_HOOKS
namespace {

// Test builds only: a registered message makes the form's handler raise, as a failing command
// would, so that tests can follow an error from a handler to the report.
void RaiseForTest(WPARAM kind)
{
    switch (kind) {
    case 1:
        throw EAbort("Aborted by a test");
    case 2:
        throw std::runtime_error("Raised through the standard library");
    default:
        throw Exception("Raised by a test");
    }
}

} // namespace
#endif

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
#ifdef TOLVIMAR_TEST_HOOKS
    static const UINT raiseMessage = RegisterWindowMessageW(L"TolvimarTestRaise");
    if (message == raiseMessage)
        RaiseForTest(wParam);
#endif
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PaintScope paint(Handle());
        Paint(paint.DC(), paint.Area());
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(Handle(), &client);
        Paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (captor_)
            captor_->MouseMove(point);
        else
            SetHot(GraphicAt(point));
        return 0;
    case WM_MOUSELEAVE:
        if (!captor_)
            SetHot(nullptr);
        return 0;
    case WM_LBUTTONDOWN:
        if (TGraphicControl* control = GraphicAt(point)) {
            SetHot(control);
            if (control->MouseDown(point)) {
                captor_ = control;
                SetCapture(Handle());
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (TGraphicControl* control = std::exchange(captor_, nullptr)) {
            hot_ = nullptr; // the click leaves the button resting; the next move makes it hot again
            ReleaseCapture();
            control->MouseUp(point); // may run a command, which may raise
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (TGraphicControl* control = std::exchange(captor_, nullptr)) {
            hot_ = nullptr;
            control->CaptureLost();
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus))
                lastFocus_ = focus;
        } else {
            HWND focus = lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : GetNextDlgTabItem(Handle(), nullptr, FALSE);
            if (focus)
                SetFocus(focus);
        }
        return 0;
    case WM_NEXTDLGCTL:
        NextControl(wParam, lParam);
        return 0;
    case WM_CLOSE:
        Close();
        return 0;
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// TApplication

TApplication::TApplication() = default;

TApplication::~TApplication()
{
    forms_.clear();
    if (handle_)
        DestroyWindow(handle_);
}

void TApplication::Initialize()
{
    if (handle_)
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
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
    icon_.Reset(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                              GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0)));
    smallIcon_.Reset(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
    SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.Get()));
    SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.Get()));
}

void TApplication::SetTitle(const std::string& title)
{
    title_ = title;
    if (handle_)
        SetWindowTextW(handle_, Wide(title_).c_str());
}

void TApplication::Run()
{
    if (!mainForm_)
        return;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
    if (show == SW_SHOWMINNOACTIVE) {
        ShowWindow(handle_, SW_SHOWMINNOACTIVE); // the main form appears when the entry is restored
    } else {
        ShowWindow(handle_, SW_SHOWNA);
        mainForm_->Show(show == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    }

    MSG message;
    while (!terminated_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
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

void TApplication::Terminate()
{
    PostQuitMessage(0);
}

void TApplication::Minimize()
{
    if (mainForm_)
        ShowWindow(mainForm_->Handle(), SW_HIDE);
    DefWindowProcW(handle_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void TApplication::Restore()
{
    DefWindowProcW(handle_, WM_SYSCOMMAND, SC_RESTORE, 0);
    if (mainForm_) {
        mainForm_->Show(SW_SHOW);
        SetActiveWindow(mainForm_->Handle());
    }
}

LRESULT CALLBACK TApplication::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    auto* self = WindowObject<TApplication>(window, message, lParam);
    if (self && message == WM_NCCREATE)
        self->handle_ = window;
    if (!self || message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return GuardedCall([&] { return self->HandleMessage(message, wParam, lParam); });
}

LRESULT TApplication::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE: // Close of the taskbar entry
        if (mainForm_)
            mainForm_->Close();
        return 0;
    case WM_SYSCOMMAND:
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

void TApplication::HandleException(std::exception_ptr error)
{
    try {
        try {
            std::rethrow_exception(error);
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

HHOOK boxHook = nullptr;

// Raises our message box above topmost forms: a box owned by the (non-topmost) application
// window would otherwise open behind a form that stays on top.
LRESULT CALLBACK RaiseMessageBox(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    if (code == HCBT_ACTIVATE) {
        wchar_t className[16] = {};
        const HWND window = reinterpret_cast<HWND>(wParam);
        if (GetClassNameW(window, className, 16) && std::wstring_view(className) == L"#32770")
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return CallNextHookEx(boxHook, code, wParam, lParam);
}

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
    EnumThreadWindows(GetCurrentThreadId(), DisableThreadWindow, reinterpret_cast<LPARAM>(&disabled));
    boxHook = SetWindowsHookExW(WH_CBT, RaiseMessageBox, nullptr, GetCurrentThreadId());
    const int result = ::MessageBoxW(handle_, Wide(text).c_str(), Wide(caption).c_str(), flags);
    if (boxHook)
        UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
    for (HWND window : disabled)
        EnableWindow(window, TRUE);
    if (active && IsWindow(active))
        SetActiveWindow(active);
    return result;
}

// ---------------------------------------------------------------------------------------------

int ReportStartupFailure(std::exception_ptr error)
{
    std::string className = "Exception";
    std::string message;
    const void* address = nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        className = e.ClassName();
        message = e.Message();
        address = e.ExceptAddr();
    } catch (const std::exception& e) {
        className = ClassNameOf(typeid(e).name());
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }

    HMODULE module = nullptr;
    if (!address || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                            GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                        static_cast<const wchar_t*>(address), &module))
        module = GetModuleHandleW(nullptr);
    std::string path;
    try {
        path = ModuleFileName(module);
    } catch (const Exception&) {
    }
    const std::string fileName = path.substr(path.find_last_of("\\/") + 1);
    const auto offset = address ? reinterpret_cast<UINT_PTR>(address) - reinterpret_cast<UINT_PTR>(module) : 0;
    const std::string text = "Exception " + className + " in module " + fileName + " at " +
                             HexOffset(static_cast<unsigned long>(offset)) + ".\n" + WithFinalPeriod(message);
    MessageBoxW(nullptr, Wide(text).c_str(), L"Application Error", MB_ICONERROR | MB_OK | MB_TASKMODAL);
    return 1;
}
