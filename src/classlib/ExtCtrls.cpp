/*
 * Loads a picture from the program's resources and copies it unscaled to the control's top left
 * corner.
 */
#include "ExtCtrls.h"

#include "Resources.h"

TImage::TImage(TWinControl& parent, const LayoutObject& layout, const Scaler& scale)
    : TGraphicControl(&parent, layout, scale)
{
    const std::string resource = layout.String("Picture");
    if (!resource.empty())
        picture_.LoadFromMemory(LoadResourceData(resource.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */));
    // Replaces the scaled layout size with the picture's own pixels.
    if (layout.Boolean("AutoSize", false) && picture_.Bitmap())
        SetSize(picture_.Width(), picture_.Height());
}

bool TImage::Opaque() const
{
    // A smaller picture would leave part of the form's background showing.
    return picture_.Bitmap() && picture_.Width() >= Width() && picture_.Height() >= Height();
}

void TImage::Paint(HDC dc) const
{
    if (!picture_.Bitmap())
        return;
    UniqueDC source(CreateCompatibleDC(dc));
    // Declared after source, so it is destroyed first, while the DC still exists.
    SelectGuard selected(source.Get(), picture_.Bitmap());
    BitBlt(dc, BoundsRect().left, BoundsRect().top, picture_.Width(), picture_.Height(), source.Get(), 0, 0, SRCCOPY);
}
