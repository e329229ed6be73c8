#include "AHMTIEButton.h"

#include "WideText.h"

#include <utility>

TAHMIEButton::TAHMIEButton(TWinControl& parent, const LayoutObject& layout, const Scaler& scale)
    : TGraphicControl(&parent, layout, scale), threeDimensional_(layout.Boolean("Font3D.ThreeDimensional", true))
{
}

bool TAHMIEButton::SetEvent(const std::string& property, TNotifyEvent handler)
{
    if (property != "OnClick")
        return false;
    onClick_ = std::move(handler);
    return true;
}

void TAHMIEButton::SetLook(Look look)
{
    if (look == look_)
        return;
    look_ = look;
    Invalidate();
}

void TAHMIEButton::MouseEnter()
{
    SetLook(Look::Hot);
}

void TAHMIEButton::MouseLeave()
{
    SetLook(Look::Resting);
}

bool TAHMIEButton::MouseDown(POINT)
{
    SetLook(Look::Pressed);
    return true;
}

void TAHMIEButton::MouseMove(POINT point)
{
    // Only called while the button holds the mouse: pressed over it, resting elsewhere.
    SetLook(Contains(point) ? Look::Pressed : Look::Resting);
}

void TAHMIEButton::MouseUp(POINT point)
{
    const bool click = Contains(point);
    SetLook(Look::Resting);
    if (click && onClick_) {
        // The resting look is on screen before the command runs (it may open a box or end the program).
        UpdateWindow(Parent()->Handle());
        onClick_(this);
    }
}

void TAHMIEButton::CaptureLost()
{
    SetLook(Look::Resting);
}

void TAHMIEButton::Paint(HDC dc) const
{
    const RECT& bounds = BoundsRect();
    if (look_ != Look::Resting) {
        // A one-pixel frame round the button less its last column and row.
        const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        const COLORREF topLeft = look_ == Look::Hot ? highlight : shadow;
        const COLORREF bottomRight = look_ == Look::Hot ? shadow : highlight;
        const int right = bounds.right - 2;
        const int bottom = bounds.bottom - 2;
        UniquePen topLeftPen(CreatePen(PS_SOLID, 1, topLeft));
        UniquePen bottomRightPen(CreatePen(PS_SOLID, 1, bottomRight));
        {
            SelectGuard pen(dc, topLeftPen.Get());
            const POINT edge[] = {{bounds.left, bottom}, {bounds.left, bounds.top}, {right, bounds.top}};
            Polyline(dc, edge, 3);
        }
        {
            SelectGuard pen(dc, bottomRightPen.Get());
            const POINT edge[] = {{right, bounds.top}, {right, bottom}, {bounds.left, bottom}};
            Polyline(dc, edge, 3);
        }
    }

    RECT text{bounds.left + 4, bounds.top + 4, bounds.right - 4, bounds.bottom - 4};
    if (look_ == Look::Pressed)
        OffsetRect(&text, 0, 1);
    SelectGuard font(dc, FontHandle());
    SetBkMode(dc, TRANSPARENT);
    // "&&" shows as one ampersand; a single one underlines nothing and makes no access key.
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_HIDEPREFIX;
    const std::wstring caption = Wide(Caption());
    if (threeDimensional_) {
        // The pack's raised lettering: a highlight copy up and left of the caption.
        RECT raised = text;
        OffsetRect(&raised, -1, -1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextW(dc, caption.c_str(), -1, &raised, format);
    }
    SetTextColor(dc, Font().color);
    DrawTextW(dc, caption.c_str(), -1, &text, format);
}
