// The tests' own copy of the text rules the platform's profile functions follow, and of UTF-8:
// written here once, and apart from the program's, so that a fault in the program's rules cannot
// hide behind a test that shares them.
#pragma once

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <string_view>

namespace rules {

// Wine's blanks round a line, a name and a value: tab to carriage return, 0x1A and space.
inline constexpr std::u16string_view kWineBlanks = u"\t\n\v\f\r\x1A ";
// Windows', as its recorded behaviour shows them: space, tab and vertical tab.
inline constexpr std::u16string_view kWindowsBlanks = u" \t\v";
// Whether Windows also takes these two for blanks is recorded nowhere.
inline constexpr std::u16string_view kWindowsOpenBlanks = u"\f\x1A";

// Wine answers from its copy of a file only while the file is unchanged and at least this old;
// a file written within it is read anew by the next call.
inline constexpr std::chrono::milliseconds kWineTrustsItsCopyAfter{2100};

template <class Char>
constexpr bool IsIn(std::u16string_view set, Char c)
{
    return static_cast<char32_t>(c) <= 0xFFFF && set.find(static_cast<char16_t>(c)) != std::u16string_view::npos;
}

template <class Char>
constexpr bool IsWineBlank(Char c)
{
    return IsIn(kWineBlanks, c);
}

// The text without Wine's blanks at either end.
template <class Char>
constexpr std::basic_string_view<Char> WineTrimmedView(std::basic_string_view<Char> text)
{
    while (!text.empty() && IsWineBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWineBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

template <class Char>
std::basic_string<Char> WineTrimmed(std::basic_string_view<Char> text)
{
    return std::basic_string<Char>(WineTrimmedView(text));
}

// Names are compared without letter case, for ASCII letters alone.
template <class Char>
constexpr Char AsciiLower(Char c)
{
    return c >= Char('A') && c <= Char('Z') ? Char(c + 32) : c;
}

template <class Char>
bool SameName(std::basic_string_view<Char> a, std::basic_string_view<Char> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](Char x, Char y) { return AsciiLower(x) == AsciiLower(y); });
}

// UTF-16 from UTF-8: an unpaired surrogate travels as its three-byte form (WTF-8), as in the
// program's texts.
inline std::u16string Utf16(std::string_view text)
{
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t follow = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = follow == 0 ? b : b & (0x3F >> follow);
        for (std::size_t k = 1; k <= follow && i + k < text.size(); ++k)
            c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += follow + 1;
        if (c >= 0x10000)
            units += {char16_t(0xD800 + ((c - 0x10000) >> 10)), char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))};
        else
            units += char16_t(c);
    }
    return units;
}

inline std::string Utf8(std::u16string_view units)
{
    std::string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (c < 0x80) {
            text += char(c);
        } else if (c < 0x800) {
            text += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            text += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
        } else {
            text += {char(0xF0 | c >> 18), char(0x80 | (c >> 12 & 0x3F)), char(0x80 | (c >> 6 & 0x3F)),
                     char(0x80 | (c & 0x3F))};
        }
    }
    return text;
}

// The marks at the start of a file that name its encoding.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// UTF-16 text as the bytes of a file, little or big end first.
inline std::string Utf16Bytes(std::u16string_view units, bool littleEndFirst = true)
{
    std::string bytes;
    for (const char16_t c : units) {
        const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
        bytes += littleEndFirst ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

// The code units of a file's UTF-16 bytes; an odd last byte is left to the caller.
inline std::u16string Utf16Units(std::string_view bytes, bool littleEndFirst = true)
{
    std::u16string units;
    const auto byte = [&](std::size_t i) { return static_cast<char16_t>(static_cast<unsigned char>(bytes[i])); };
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2)
        units += littleEndFirst ? char16_t(byte(at) | byte(at + 1) << 8) : char16_t(byte(at) << 8 | byte(at + 1));
    return units;
}

// The ANSI code page, Latin-1 here: a byte a character, and '?' for what it cannot hold.
inline std::u16string Latin1Units(std::string_view bytes)
{
    std::u16string units;
    for (const char c : bytes)
        units += char16_t(static_cast<unsigned char>(c));
    return units;
}

inline std::string Latin1Bytes(std::u16string_view units)
{
    std::string bytes;
    for (const char16_t c : units)
        bytes += c < 0x100 ? char(c) : '?';
    return bytes;
}

// Wine's ANSI code page for an English or unset locale: 1252, not Latin-1, so its readers give
// "\x8C" as U+0152, not a control. The five bytes 1252 leaves free stand for the controls of
// their own value.
inline constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline std::u16string Cp1252Units(std::string_view bytes)
{
    std::u16string units = Latin1Units(bytes);
    for (char16_t& c : units) {
        if (c >= 0x80 && c < 0xA0)
            c = kCp1252High[c - 0x80];
    }
    return units;
}

// What the code page cannot hold is '?'.
inline std::string Cp1252Bytes(std::u16string_view units)
{
    std::string bytes;
    for (const char16_t c : units) {
        const auto high = std::find(std::begin(kCp1252High), std::end(kCp1252High), c);
        bytes += high != std::end(kCp1252High)       ? char(0x80 + (high - std::begin(kCp1252High)))
                 : c < 0x80 || (c >= 0xA0 && c < 0x100) ? char(c)
                                                        : '?';
    }
    return bytes;
}

} // namespace rules
