// The generator's own small reading of a settings file's lines: where the shapes it makes go, and
// what the coverage of a run counts. Neither the program's rules nor a platform's.
#pragma once

#include "Choices.h"
#include "TextRules.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace proof::lines {

inline bool SameAscii(std::string_view a, std::string_view b) { return rules::SameName(a, b); }

inline bool Blank(char c) { return rules::IsWineBlank(c); }

inline std::string_view Trimmed(std::string_view text) { return rules::WineTrimmedView(text); }

// A line's text: without its line end.
inline std::string_view TextOf(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    return line;
}

inline bool Ended(const std::string& line) { return !line.empty() && (line.back() == '\r' || line.back() == '\n'); }

// Where a header is: its name, up to a NUL; else nothing.
inline std::optional<std::string_view> HeaderName(std::string_view line)
{
    const std::string_view text = Trimmed(TextOf(line));
    const std::size_t close = text.find_last_of(']');
    if (text.empty() || text.front() != '[' || close == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = Trimmed(text.substr(1, close - 1));
    return name.substr(0, name.find('\0'));
}

inline bool IsVideo(std::string_view line)
{
    const auto name = HeaderName(line);
    return name && SameAscii(*name, "Video");
}

inline std::string_view KeyOf(std::string_view line)
{
    const std::string_view text = TextOf(line);
    const std::string_view key = Trimmed(text.substr(0, text.find('=')));
    return key.substr(0, key.find('\0'));
}

inline bool IsOneOfTheTwoKeys(std::string_view line)
{
    return !HeaderName(line) && (SameAscii(KeyOf(line), "ScreenWidth") || SameAscii(KeyOf(line), "ScreenHeight"));
}

// One of the sizes the player can pick: its width, or its height.
inline std::string SizeText(std::size_t choice, bool height)
{
    const resolution::Choice& size = resolution::kChoices[choice];
    return std::string(height ? size.height : size.width);
}

} // namespace proof::lines
