// TImage: a picture drawn at its own size by the form.
#pragma once

#include "Controls.h"
#include "Jpeg.h"

class TImage : public TGraphicControl {
public:
    // The layout names the picture's resource; AutoSize makes the control the picture's size.
    TImage(TWinControl& parent, const LayoutObject& layout, const Scaler& scale);

    void Paint(HDC dc) const override;
    bool Opaque() const override;

private:
    TJPEGImage picture_;
};
