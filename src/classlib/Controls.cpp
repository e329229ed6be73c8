/*
 * Turns parsed layout objects into controls and ties the windowed ones to Win32. The TControl
 * constructor takes colour and font from the parent before it applies the layout's own values, so
 * a parent has to be built before its children. For a window class of our own, RegisterOwnClass
 * must come before CreateHandle; messages that a control leaves unhandled end in DefWindowProcW. A
 * graphic control has no handle and invalidates its bounds in the parent's window instead. A
 * parent owns its children through controls_, which also serves name lookup and the colours of
 * child windows.
 */
#include "Controls.h"

#include "SysUtils.h"
#include "WideText.h"

#include <algorithm>

// Names match by exact case. A system colour is looked up at the time of the call, so a control
// keeps the value it got when it was built.
TColor ColorFromName(const std::string& name)
{
    static const struct {
        const char* name;
        int sysColor; // -1: a fixed colour
        COLORREF fixed;
    } colors[] = {
        {"clBlack", -1, RGB(0, 0, 0)},           {"clWhite", -1, RGB(255, 255, 255)},
        {"clBtnFace", COLOR_BTNFACE, 0},         {"clBtnHighlight", COLOR_BTNHIGHLIGHT, 0},
        {"clBtnShadow", COLOR_BTNSHADOW, 0},     {"clWindow", COLOR_WINDOW, 0},
        {"clWindowText", COLOR_WINDOWTEXT, 0},   {"clBtnText", COLOR_BTNTEXT, 0},
    };
    for (const auto& color : colors) {
        if (name == color.name)
            return color.sysColor < 0 ? color.fixed : GetSysColor(color.sysColor);
    }
    throw EReadError("Invalid colour " + name);
}

namespace {

int CharsetFromName(const std::string& name)
{
    if (name == "DEFAULT_CHARSET")
        return DEFAULT_CHARSET;
    if (name == "ANSI_CHARSET")
        return ANSI_CHARSET;
    throw EReadError("Invalid character set " + name);
}

// rfind from position 0 can match at the very start alone, which makes this a prefix test.
bool HasOwnFont(const LayoutObject& layout)
{
    return std::any_of(layout.properties.begin(), layout.properties.end(),
                       [](const auto& property) { return property.first.rfind("Font.", 0) == 0; });
}

} // namespace

TControl::TControl(TWinControl* parent, const LayoutObject& layout, const Scaler& scale)
    : TComponent(layout.name), parent_(parent), color_(parent ? parent->Color() : ColorFromName("clBtnFace"))
{
    const long left = layout.Integer("Left", 0);
    const long top = layout.Integer("Top", 0);
    // The edges are scaled, not the width, so controls that touch in the layout still touch on the
    // screen. From 96 to 120 dpi, Left 1 and Width 1 give edges 1 and 3, and a neighbour at 2 also
    // starts at 3; a width scaled by itself would be 1 and leave a gap.
    bounds_ = {scale(left), scale(top), scale(left + layout.Integer("Width", 0)),
               scale(top + layout.Integer("Height", 0))};
    visible_ = layout.Boolean("Visible", true);
    // Text stands in when the layout has no Caption.
    caption_ = layout.String("Caption", layout.String("Text"));
    if (layout.Find("Color"))
        color_ = ColorFromName(layout.Identifier("Color"));

    if (parent)
        font_ = parent->Font();
    // One Font property is enough for a font of its own. Name, height and colour then fall back to
    // the inherited values, while the character set and bold start again from their defaults.
    if (!parent || HasOwnFont(layout)) {
        font_.name = layout.String("Font.Name", font_.name);
        font_.height = layout.Integer("Font.Height", font_.height);
        font_.charset = CharsetFromName(layout.Identifier("Font.Charset", "DEFAULT_CHARSET"));
        font_.color = layout.Find("Font.Color") ? ColorFromName(layout.Identifier("Font.Color")) : font_.color;
        font_.bold = layout.Set("Font.Style").Has("fsBold");
        // The handle alone gets the scaled height: -11 becomes -14 at 120 dpi, while font_.height
        // stays in design units. Children copy that field, so the scale is applied once however
        // deep they are nested.
        ownFont_.Reset(CreateFontW(scale(font_.height), 0, 0, 0, font_.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                                   FALSE, static_cast<BYTE>(font_.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Wide(font_.name).c_str()));
        fontHandle_ = ownFont_.Get();
    } else {
        // Borrowed from the parent, whose font must therefore outlive this control.
        fontHandle_ = parent->FontHandle();
    }
}

bool TControl::SetEvent(const std::string&, TNotifyEvent)
{
    return false;
}

HBRUSH TControl::ColorBrush()
{
    // Nothing here changes color_ after construction, so the cached brush keeps matching it.
    if (!colorBrush_)
        colorBrush_.Reset(CreateSolidBrush(color_));
    return colorBrush_.Get();
}

// Takes screen pixels, which are not scaled again; the top left corner stays where it is.
void TControl::SetSize(int width, int height)
{
    bounds_.right = bounds_.left + width;
    bounds_.bottom = bounds_.top + height;
}

TWinControl::TWinControl(TWinControl* parent, const LayoutObject& layout, const Scaler& scale)
    : TControl(parent, layout, scale)
{
}

TWinControl::~TWinControl()
{
    // Children go first: their windows are destroyed along with ours.
    controls_.clear();
    // Detached sets destroyed_ once the window is gone, and the handle must not be destroyed a
    // second time.
    if (handle_ && !destroyed_)
        DestroyWindow(handle_);
}

// Searches depth first, each control before its own children, and returns the first match; this
// control itself is not tested.
TControl* TWinControl::FindControl(std::string_view name) const
{
    for (const auto& control : controls_) {
        if (control->Name() == name)
            return control.get();
        // IsWindowed serves as the type test for the cast, so a class that answers true must
        // derive from TWinControl.
        if (control->IsWindowed()) {
            if (TControl* found = static_cast<TWinControl&>(*control).FindControl(name))
                return found;
        }
    }
    return nullptr;
}

void TWinControl::RegisterOwnClass(const char* className, HBRUSH background, UINT classStyle)
{
    const std::wstring name = Wide(className);
    WNDCLASSEXW windowClass{};
    // A class already registered is left as it is: the background and style of the first call hold
    // for later controls of that class.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &windowClass))
        return;
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = WindowRoute<TWinControl>::Proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name.c_str();
    if (!RegisterClassExW(&windowClass))
        throw EOSError(std::string("Cannot register window class ") + className);
}

// For a class of our own, `this` travels as the creation parameter, which Windows delivers with
// WM_NCCREATE, before CreateWindowExW returns. A system class gets null.
void TWinControl::CreateHandle(const CreateParams& params, bool ownClass)
{
    const RECT& r = params.bounds;
    // Wide windows, so that a text, a path above all, is held as the file system spells it.
    handle_ = CreateWindowExW(params.exStyle, Wide(params.className).c_str(), Wide(params.text).c_str(), params.style,
                              r.left, r.top, r.right - r.left, r.bottom - r.top, params.parent, nullptr,
                              GetModuleHandleW(nullptr), ownClass ? this : nullptr);
    if (!handle_)
        throw EOSError("Cannot create window " + Name());
    // A new window does not know the control's font and would draw in the system font until told.
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), FALSE);
}

LRESULT TWinControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // Radio buttons and labels take their colours from their own control; an edit box
        // asks with WM_CTLCOLOREDIT and keeps the system's.
        for (const auto& control : controls_) {
            // lParam holds the child window that asks. Direct children alone are compared; an
            // unknown window gets the default colours.
            if (control->IsWindowed() && static_cast<TWinControl&>(*control).Handle() == reinterpret_cast<HWND>(lParam)) {
                const HDC dc = reinterpret_cast<HDC>(wParam);
                SetTextColor(dc, control->Font().color);
                SetBkColor(dc, control->Color());
                // Windows does not take over the returned brush, so the control can hand out the
                // same one at each repaint.
                return reinterpret_cast<LRESULT>(control->ColorBrush());
            }
        }
        break;
    case WM_COMMAND:
        return 0; // notifications of child controls: nothing to do but let them act on their own
    }
    return DefaultHandler(message, wParam, lParam);
}

LRESULT TWinControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT TCustomControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // Paint covers every pixel: nothing is drawn twice, nothing flickers
    case WM_PAINT: {
        PaintScope paint(Handle());
        Paint(paint.DC(), paint.Area());
        return 0;
    }
    case WM_PRINTCLIENT: {
        // A print request brings its own DC and no update area, so the whole client area is drawn.
        RECT client;
        GetClientRect(Handle(), &client);
        Paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

void TGraphicControl::Invalidate() const
{
    // The bounds are already in the parent's client coordinates. FALSE leaves the background
    // unerased, which avoids a flash before the repaint.
    if (Parent())
        InvalidateRect(Parent()->Handle(), &BoundsRect(), FALSE);
}
