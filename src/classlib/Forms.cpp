// The form: built from its stored layout, shown, closed; it paints its background and its
// windowless controls and hands them the mouse.
#include "Forms.h"

#include "FormReader.h"
#include "Resources.h"
#include "SysUtils.h"

#ifdef TOLVIMAR_TEST_HOOKS
#include "TestHooks.h"
#endif

#include <utility>
#include <vector>

TForm::TForm(const char* layoutResource, EventTable events)
    : TForm(ParseLayout(LoadResourceData(layoutResource, MAKEINTRESOURCEA(10) /* RT_RCDATA */)), events)
{
}

TForm::TForm(const LayoutObject& layout, EventTable events)
    : TCustomControl(nullptr, layout, ScalerFor(layout)), background_(Color())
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
    params.parent = ownerWindow_; // owned by the application: no taskbar entry of its own
    params.bounds = {stored.left, stored.top, stored.left + frame.right - frame.left,
                     stored.top + frame.bottom - frame.top};
    params.text = Caption();
    backgroundBrush_.Reset(CreateSolidBrush(background_));
    RegisterOwnClass(params.className, nullptr);
    CreateHandle(params, true);
    ReadControls(*this, layout, scale, events);
}

void TForm::ComponentNotFound(const char* name)
{
    throw EReadError(std::string("Component ") + name + " not found");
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
    if (endsApplication_)
        PostQuitMessage(0); // the application's loop ends at it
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

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
#ifdef TOLVIMAR_TEST_HOOKS
    RaiseOnTestRequest(message, wParam);
#endif
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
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
    return TCustomControl::WndProc(message, wParam, lParam);
}
