// TAHMIEButton: a windowless flat push button. It shows only its caption until the pointer is
// over it (a thin raised frame) or the left button holds it down (a sunken frame, caption one
// pixel lower). It takes no focus and clicks only on a left-button release over itself.
#pragma once

#include "Controls.h"

class TAHMIEButton : public TGraphicControl {
public:
    TAHMIEButton(TWinControl& parent, const LayoutObject& layout, const Scaler& scale);

    bool SetEvent(const std::string& property, TNotifyEvent handler) override;
    void Paint(HDC dc) const override;

    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(POINT point) override;
    bool MouseDown(POINT point) override;
    void MouseUp(POINT point) override;
    void CaptureLost() override;

private:
    enum class Look { Resting, Hot, Pressed };
    void SetLook(Look look);

    Look look_ = Look::Resting;
    bool threeDimensional_ = true;
    TNotifyEvent onClick_;
};
