// Components and controls: windowed ones wrap an HWND, graphic ones are drawn by their form.
#pragma once

#include "ErrorBoundary.h"
#include "FormLayout.h"
#include "Handles.h"
#include "WindowRoute.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TWinControl;

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

class TComponent : public TObject {
public:
    explicit TComponent(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const noexcept { return name_; }

private:
    std::string name_;
};

// Layout coordinates are pixels at the form's design density; a Scaler turns them into
// pixels at the screen's density.
struct Scaler {
    int designDpi = 96;
    int screenDpi = 96;
    int operator()(int value) const { return MulDiv(value, screenDpi, designDpi); }
};

using TColor = COLORREF;
TColor ColorFromName(const std::string& name); // clBlack, clWhite, clBtnFace, ...

struct TFont {
    std::string name = "MS Sans Serif";
    int height = -11;
    int charset = DEFAULT_CHARSET;
    TColor color = RGB(0, 0, 0);
    bool bold = false;
};

class TControl : public TComponent {
public:
    // Reads the common properties; bounds and font height are scaled to the screen.
    TControl(TWinControl* parent, const LayoutObject& layout, const Scaler& scale);

    TWinControl* Parent() const noexcept { return parent_; }
    const RECT& BoundsRect() const noexcept { return bounds_; }
    int Width() const noexcept { return bounds_.right - bounds_.left; }
    int Height() const noexcept { return bounds_.bottom - bounds_.top; }
    bool Visible() const noexcept { return visible_; }
    const std::string& Caption() const noexcept { return caption_; }
    const TFont& Font() const noexcept { return font_; }
    TColor Color() const noexcept { return color_; }
    HFONT FontHandle() const noexcept { return fontHandle_; } // owned by this control or an ancestor

    virtual bool IsWindowed() const { return false; }

    // Binds an event property such as OnClick; false when the control has no such event.
    virtual bool SetEvent(const std::string& property, TNotifyEvent handler);

    // A brush of the control's colour, made on first use.
    HBRUSH ColorBrush();

protected:
    void SetSize(int width, int height);

private:
    TWinControl* parent_; // not owned
    RECT bounds_{};
    bool visible_ = true;
    std::string caption_;
    TFont font_;
    TColor color_;
    UniqueFont ownFont_;
    HFONT fontHandle_ = nullptr;
    UniqueBrush colorBrush_;
};

// A control with a window of its own, created as a child of its parent's window.
class TWinControl : public TControl {
public:
    TWinControl(TWinControl* parent, const LayoutObject& layout, const Scaler& scale);
    ~TWinControl() override;

    HWND Handle() const noexcept { return handle_; }
    bool IsWindowed() const override { return true; }

    const std::vector<std::unique_ptr<TControl>>& Controls() const noexcept { return controls_; }
    void InsertControl(std::unique_ptr<TControl> control) { controls_.push_back(std::move(control)); }
    TControl* FindControl(std::string_view name) const;

    // Messages of windows of our own classes; system controls keep their own procedure.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    struct CreateParams {
        const char* className = nullptr;
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
        DWORD exStyle = 0;
        HWND parent = nullptr;
        RECT bounds{};
        std::string text;
    };
    // Our own window classes route their messages to WndProc; system classes do not.
    void CreateHandle(const CreateParams& params, bool ownClass);
    static void RegisterOwnClass(const char* className, HBRUSH background, UINT classStyle = 0);

    LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);

private:
    friend struct WindowRoute<TWinControl>;
    void Attached(HWND window) noexcept { handle_ = window; }
    void Detached() noexcept { destroyed_ = true; }

    HWND handle_ = nullptr;
    bool destroyed_ = false;
    std::vector<std::unique_ptr<TControl>> controls_;
};

// A windowed control of our own that paints itself. Erasing, painting and printing its client
// area all come to Paint; a class gives only what it draws.
class TCustomControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Draws every pixel of `area`, the part of the client area to be painted.
    virtual void Paint(HDC dc, const RECT& area) const = 0;
};

// A control without a window: its form paints it and hands it the mouse.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;

    // Draws in the form's client coordinates, over the form's background.
    virtual void Paint(HDC dc) const = 0;
    // True when Paint covers every pixel of the bounds with the same picture whatever its state:
    // the form then draws it straight to the screen, with nothing under it to flicker.
    virtual bool Opaque() const { return false; }
    void Invalidate() const;

    // Mouse input in the form's client coordinates, passed on by the form.
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void MouseMove(POINT) {}
    virtual bool MouseDown(POINT) { return false; } // true: the control wants the mouse captured
    virtual void MouseUp(POINT) {}
    virtual void CaptureLost() {}

    bool Contains(POINT point) const { return PtInRect(&BoundsRect(), point) != FALSE; }
};
