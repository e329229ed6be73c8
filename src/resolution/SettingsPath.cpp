/*
 * Gets the settings path by selecting the program path's tail in a box, deleting it and appending
 * the suffix; TextScratchBox does the box's part on a plain string.
 */
#include "SettingsPath.h"

#include <algorithm>

namespace resolution {

void TextScratchBox::SetText(std::string_view text)
{
    text_.assign(text);
    selStart_ = selEnd_ = 0;
}

std::size_t TextScratchBox::Clamp(long long position) const
{
    return static_cast<std::size_t>(std::clamp<long long>(position, 0, static_cast<long long>(text_.size())));
}

void TextScratchBox::SetSelStart(int start)
{
    selStart_ = selEnd_ = Clamp(start);
}

void TextScratchBox::SetSelLength(int length)
{
    // Widened before adding, so that start plus a large length cannot overflow int.
    selEnd_ = Clamp(static_cast<long long>(selStart_) + length);
}

void TextScratchBox::SetSelText(std::string_view text)
{
    text_.replace(selStart_, selEnd_ - selStart_, text);
    selStart_ = selEnd_ = selStart_ + text.size();
}

int FileNameCutLength(std::string_view programPath)
{
    const auto slash = programPath.rfind('\\');
    const auto keep = slash == std::string_view::npos ? 0 : slash;
    return static_cast<int>(programPath.size() - keep);
}

std::string SettingsPath(std::string_view programPath, ScratchBox& box)
{
    const int cut = FileNameCutLength(programPath);
    // The limit doubles as the selection's start below: "C:\G\a.exe" has 10 characters and its
    // last backslash at 4, so cut is 6, the limit 4, and "C:\G" stays.
    box.SetMaxLength(static_cast<int>(programPath.size()) - cut);
    box.SetText(programPath);
    box.SetSelStart(box.MaxLength());
    box.SetSelLength(cut);
    box.SetSelText("");
    return box.Text() + std::string(kSettingsFileSuffix);
}

} // namespace resolution
