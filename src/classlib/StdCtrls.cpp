/*
 * Creates a group box, radio buttons and an edit box as Win32 windows from layout objects. Each
 * constructor fills CreateParams and calls CreateHandle before any message goes to the window.
 * Check state, text and selection live in the window and are asked for anew, while the length
 * limit is also kept in the object. Edit positions pass through WidePosition and BytePosition,
 * which translate between UTF-8 bytes and UTF-16 units.
 */
#include "StdCtrls.h"

#include "WideText.h"

#include <algorithm>

namespace {

DWORD VisibleStyle(const TControl& control)
{
    return control.Visible() ? WS_VISIBLE : 0;
}

// Asked while a button is under construction: it must not be in Controls() yet, or it would find
// itself and no button would start the group.
bool IsFirstRadioOf(const TWinControl& parent)
{
    for (const auto& control : parent.Controls()) {
        if (dynamic_cast<const TRadioButton*>(control.get()))
            return false;
    }
    return true;
}

} // namespace

TGroupBox::TGroupBox(TWinControl& parent, const LayoutObject& layout, const Scaler& scale)
    : TCustomControl(&parent, layout, scale)
{
    RegisterOwnClass("TGroupBox", nullptr);
    CreateParams params;
    params.className = "TGroupBox";
    params.style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | VisibleStyle(*this);
    params.exStyle = WS_EX_CONTROLPARENT; // the dialog manager looks inside for tab stops
    params.parent = parent.Handle();
    params.bounds = BoundsRect();
    params.text = Caption();
    CreateHandle(params, true);
}

void TGroupBox::Paint(HDC dc, const RECT&) const
{
    // The whole group, whatever part is damaged: it is small.
    RECT client;
    GetClientRect(Handle(), &client);
    FillRect(dc, &client, const_cast<TGroupBox*>(this)->ColorBrush());

    SelectGuard font(dc, FontHandle());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    RECT frame = client;
    // The edge runs through the middle of the caption: with a text height of 16 the frame starts
    // at 8.
    frame.top += metrics.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);

    // The caption interrupts the frame's top edge, on the group's own background.
    RECT text{8, 0, client.right - 8, metrics.tmHeight};
    SetTextColor(dc, Font().color);
    SetBkColor(dc, Color());
    // Opaque text fills the cells behind its letters, which wipes out the edge drawn before; so
    // the frame has to come first.
    SetBkMode(dc, OPAQUE);
    const std::wstring caption = Wide(Caption());
    // DT_CALCRECT draws nothing: it fits the rectangle to the caption for the second call.
    DrawTextW(dc, caption.c_str(), -1, &text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    DrawTextW(dc, caption.c_str(), -1, &text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
}

TRadioButton::TRadioButton(TWinControl& parent, const LayoutObject& layout, const Scaler& scale)
    : TWinControl(&parent, layout, scale)
{
    CreateParams params;
    params.className = "BUTTON";
    // WS_TABSTOP is left to SetChecked, which needs the window to exist.
    params.style = WS_CHILD | WS_CLIPSIBLINGS | BS_AUTORADIOBUTTON | VisibleStyle(*this);
    if (IsFirstRadioOf(parent))
        params.style |= WS_GROUP; // the radio buttons of one parent form one group
    params.parent = parent.Handle();
    params.bounds = BoundsRect();
    params.text = Caption();
    CreateHandle(params, false);
    SetChecked(layout.Boolean("Checked", false));
}

bool TRadioButton::Checked() const
{
    return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TRadioButton::SetChecked(bool checked)
{
    // The message changes this button alone; it is a click that makes the system uncheck the
    // others of the group.
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    // Only the tab-stop bit changes; the other style bits, such as WS_GROUP, are written back as
    // read.
    SetWindowLongPtrW(Handle(), GWL_STYLE, checked ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
}

TEdit::TEdit(TWinControl& parent, const LayoutObject& layout, const Scaler& scale)
    : TWinControl(&parent, layout, scale)
{
    CreateParams params;
    params.className = "EDIT";
    params.style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | ES_AUTOHSCROLL | VisibleStyle(*this);
    params.exStyle = WS_EX_CLIENTEDGE;
    params.parent = parent.Handle();
    params.bounds = BoundsRect();
    params.text = Caption();
    CreateHandle(params, false);
    SetMaxLength(layout.Integer("MaxLength", 0));
}

void TEdit::SetMaxLength(int length)
{
    maxLength_ = length;
    // Zero asks for the box's largest limit, and a negative length is sent as zero. The limit
    // counts UTF-16 units, not bytes.
    SendMessageW(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(length > 0 ? length : 0), 0);
}

// The box holds UTF-16; its positions as seen from outside count the bytes of the UTF-8 text.

std::wstring TEdit::WideText() const
{
    // The reported length leaves out the closing NUL and may exceed the real one, so the text is
    // then cut to what was copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

void TEdit::SetText(std::string_view text)
{
    SetWindowTextW(Handle(), Wide(text).c_str());
}

std::string TEdit::Text() const
{
    return Narrow(WideText());
}

int TEdit::WidePosition(int position) const
{
    // Clamped to the text, as the box clamps, and never inside a character.
    const std::string text = Text();
    std::size_t end = 0;
    // Steps by whole characters, so a position inside one moves to its end: in "é1", byte 1 gives
    // end 2 and UTF-16 position 1. The signed comparison makes a negative position end at 0.
    while (end < text.size() && static_cast<long long>(end) < position)
        end += Utf8CharLength(text, end);
    return static_cast<int>(Wide(std::string_view(text).substr(0, end)).size());
}

int TEdit::BytePosition(int widePosition) const
{
    const std::wstring text = WideText();
    const auto end = static_cast<std::size_t>(std::clamp(widePosition, 0, static_cast<int>(text.size())));
    return static_cast<int>(Narrow(std::wstring_view(text).substr(0, end)).size());
}

void TEdit::SetSelStart(int start)
{
    const int position = WidePosition(start);
    // Equal ends place the caret and drop any selection, so the start is set before the length.
    SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(position), static_cast<LPARAM>(position));
}

void TEdit::SetSelLength(int length)
{
    DWORD start = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    // The length counts bytes, so it is added to the start in bytes and the sum is converted back:
    // in "é1", start 0 and length 2 end at UTF-16 position 1.
    const int end = WidePosition(BytePosition(static_cast<int>(start)) + length);
    SendMessageW(Handle(), EM_SETSEL, start, static_cast<LPARAM>(end));
}

void TEdit::SetSelText(std::string_view text)
{
    SendMessageW(Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}
