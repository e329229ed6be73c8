/*
 * Turns the bytes of an INI file into a flat list of entries and looks values up in it.
 * ReadIniEntries decodes the whole file first, then goes line by line, giving each entry a copy of
 * the section name last seen. FindIniValue searches that list in file order, so the order of
 * entries decides between duplicates.
 */
#include "IniText.h"

#include "Unicode.h"

#include <algorithm>

namespace resolution {

// The result is a view into the caller's text. Stripping '\r' matters because lines are split at
// '\n' alone.
std::string_view TrimIniText(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

namespace {

// The file's text as UTF-8, whatever its byte-order mark says; without one, its bytes as they are.
std::string Decoded(std::string_view bytes)
{
    const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (starts("\xEF\xBB\xBF"))
        return std::string(bytes.substr(3));
    const bool little = starts("\xFF\xFE");
    if (!little && !starts("\xFE\xFF"))
        return std::string(bytes);
    std::u16string wide;
    // Starts behind the two-byte mark; an odd last byte is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        wide += static_cast<char16_t>(little ? (b << 8 | a) : (a << 8 | b));
    }
    return Utf8FromUtf16(wide);
}

// Folds ASCII letters only; other bytes have to match exactly.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool SameIniName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::vector<IniEntry> ReadIniEntries(std::string_view bytes)
{
    // The views below point into this string, so entries take copies.
    const std::string text = Decoded(bytes);
    std::vector<IniEntry> entries;
    std::string section;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = TrimIniText(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.empty())
            continue;
        // The last ']' closes the name: "[a]b] c" opens section "a]b". Without a ']' the line is
        // read as an entry.
        const auto close = line.rfind(']');
        if (line.front() == '[' && close != std::string_view::npos) {
            section = TrimIniText(line.substr(1, close - 1));
            continue;
        }
        // Split at the first '=': "a = b=c" has the value "b=c", and "a=" an empty value rather
        // than none.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            entries.push_back({section, std::string(line), std::nullopt});
        else
            entries.push_back({section, std::string(TrimIniText(line.substr(0, equals))),
                               std::string(TrimIniText(line.substr(equals + 1)))});
    }
    return entries;
}

std::optional<std::string> FindIniValue(const std::vector<IniEntry>& entries, std::string_view section,
                                        std::string_view key)
{
    for (const IniEntry& entry : entries) {
        // An entry without '=' is passed over, so a later one of the same name can still match.
        if (entry.value && SameIniName(entry.section, section) && SameIniName(entry.key, key))
            return entry.value;
    }
    return std::nullopt;
}

} // namespace resolution
