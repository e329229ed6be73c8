// Standard controls: group box, radio button, edit box.
#pragma once

#include "Controls.h"

#include <string>
#include <string_view>

// A frame with a caption that parents other controls; arrow keys reach the radio buttons inside.
class TGroupBox : public TCustomControl {
public:
    TGroupBox(TWinControl& parent, const LayoutObject& layout, const Scaler& scale);

private:
    void Paint(HDC dc, const RECT& area) const override;
};

// The platform's radio button: checking one unchecks its siblings; only the checked one is a tab stop.
class TRadioButton : public TWinControl {
public:
    TRadioButton(TWinControl& parent, const LayoutObject& layout, const Scaler& scale);
    bool Checked() const;
    void SetChecked(bool checked);
};

// Single-line edit box. Its text is UTF-8 here, as all text in the program, and its positions
// count the bytes of that text; the box itself holds UTF-16.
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
    std::wstring WideText() const;
    int WidePosition(int position) const; // a byte position of Text() in the box's UTF-16
    int BytePosition(int widePosition) const;

    int maxLength_ = 0;
};
