#include "ProfileText.h"

#include "Unicode.h"

#include <algorithm>

namespace resolution {

bool IsProfileBlank(char c)
{
    return (c >= '\t' && c <= '\r') || c == '\x1A' || c == ' ';
}

namespace {

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsProfileBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsProfileBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view UpToNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The file's text after its byte-order mark, as UTF-8; bytes without a mark stay as they are.
std::string Decoded(std::string_view bytes, Utf8Mark mark)
{
    const auto starts = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
    if (mark == Utf8Mark::Read && starts("\xEF\xBB\xBF")) // what is not UTF-8 becomes U+FFFD, as there
        return Utf8FromUtf16(Utf16FromUtf8(bytes.substr(3)));
    const bool little = starts("\xFF\xFE");
    if (!little && !starts("\xFE\xFF"))
        return std::string(bytes);
    std::u16string wide;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        wide += static_cast<char16_t>(little ? (b << 8 | a) : (a << 8 | b));
    }
    return Utf8FromUtf16(wide);
}

} // namespace

bool SameProfileName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view ProfileKey(std::string_view entry)
{
    return Trimmed(entry.substr(0, entry.find('=')));
}

std::string ProfileEntry(std::string_view line)
{
    line = Trimmed(line);
    const auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::string(UpToNul(line));
    return std::string(UpToNul(Trimmed(line.substr(0, equals)))) + "=" +
           std::string(UpToNul(Trimmed(line.substr(equals + 1))));
}

std::vector<std::string> ProfileLines(std::string_view bytes, Utf8Mark mark)
{
    const std::string text = Decoded(bytes, mark);
    std::vector<std::string> lines;
    bool emptyKeyBefore = false; // the section's last key had an empty name
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto end = std::min(rest.find_first_of("\r\n"), rest.size());
        const std::string_view line = Trimmed(rest.substr(0, end));
        rest.remove_prefix(std::min(rest.find_first_not_of("\r\n", end), rest.size()));
        if (line.empty())
            continue;
        if (const auto close = line.rfind(']'); line.front() == '[' && close != std::string_view::npos) {
            const std::string_view name = UpToNul(Trimmed(line.substr(1, close - 1)));
            if (!name.empty())
                lines.push_back(std::string("[").append(name).append("]"));
            emptyKeyBefore = false;
            continue;
        }
        const bool emptyKey = ProfileKey(line).empty();
        if (emptyKey && emptyKeyBefore)
            continue;
        emptyKeyBefore = emptyKey || line.front() == '\0';
        if (std::string entry = ProfileEntry(line); !entry.empty()) // a NUL alone is written as an empty line
            lines.push_back(std::move(entry));
    }
    return lines;
}

} // namespace resolution
