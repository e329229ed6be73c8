// Standard controls: group box, radio button, edit box.
#pragma once

#include "Controls.h"

#include <string>
#include <string_view>

// A frame with a caption that parents other controls; arrow keys reach the radio buttons inside.
class TGroupBox : public TWinControl {
public:
    TGroupBox(TWinControl& parent, const LayoutObject& layout, const Scaler& scale);
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc) const;
};

// The platform's radio button: checking one unchecks its siblings; only the checked one is a tab stop.
class TRadioButton : public TWinControl {
public:
    TRadioButton(TWinControl& parent, const LayoutObject& layout, const Scaler& scale);
    bool Checked() const;
    void SetChecked(bool checked);
};

// Single-line edit box.
class TEdit : public TWinControl {
public:
    TEdit(TWinControl& parent, const LayoutObject& layout, const Scaler& scale);

    // Limits only what the user types; text the program sets is never cut.
    void SetMaxLength(int length);
    int MaxLength() const noexcept { return maxLength_; }
    void SetText(std::string_view text);
    std::string Text() const;
    void SetSelStart(int start);
    void SetSelLength(int length);
    void SetSelText(std::string_view text);

private:
    int maxLength_ = 0;
};
