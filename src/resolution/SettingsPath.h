// Where the game's settings file is: sun.ini beside the program file.
#pragma once

#include <string>
#include <string_view>

namespace resolution {

inline constexpr std::string_view kSettingsFileSuffix = "\\sun.ini";

// The operations of a single-line edit box in which the path is cut. The main window
// supplies its hidden edit box; without a window, TextScratchBox does the same on a string.
class ScratchBox {
public:
    virtual ~ScratchBox() = default;
    virtual void SetMaxLength(int length) = 0;
    virtual int MaxLength() const = 0;
    virtual void SetText(std::string_view text) = 0;
    virtual std::string Text() const = 0;
    virtual void SetSelStart(int start) = 0;
    virtual void SetSelLength(int length) = 0;
    virtual void SetSelText(std::string_view text) = 0;
};

// A string with a selection, clamped to the text as an edit control clamps it.
class TextScratchBox final : public ScratchBox {
public:
    void SetMaxLength(int length) override { maxLength_ = length; }
    int MaxLength() const override { return maxLength_; }
    void SetText(std::string_view text) override;
    std::string Text() const override { return text_; }
    void SetSelStart(int start) override;
    void SetSelLength(int length) override;
    void SetSelText(std::string_view text) override;

private:
    std::size_t Clamp(long long position) const;

    std::string text_;
    int maxLength_ = 0;
    std::size_t selStart_ = 0;
    std::size_t selEnd_ = 0;
};

// Adapts an edit control that offers the same setters (the main window's hidden box).
template <class Edit>
class EditScratchBox final : public ScratchBox {
public:
    explicit EditScratchBox(Edit& edit) : edit_(edit) {}
    void SetMaxLength(int length) override { edit_.SetMaxLength(length); }
    int MaxLength() const override { return edit_.MaxLength(); }
    void SetText(std::string_view text) override { edit_.SetText(text); }
    std::string Text() const override { return edit_.Text(); }
    void SetSelStart(int start) override { edit_.SetSelStart(start); }
    void SetSelLength(int length) override { edit_.SetSelLength(length); }
    void SetSelText(std::string_view text) override { edit_.SetSelText(text); }

private:
    Edit& edit_; // not owned
};

// How many characters to cut off the program path: its file name and the backslash before it.
// A path without a backslash is cut whole.
int FileNameCutLength(std::string_view programPath);

// The settings path for a program path: the cut is made in the box, afresh from the whole path
// on every call, then "\sun.ini" is appended.
std::string SettingsPath(std::string_view programPath, ScratchBox& box);

} // namespace resolution
