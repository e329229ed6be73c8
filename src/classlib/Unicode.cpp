/*
 * Converts between UTF-16 and an 8-bit form that also carries lone surrogates. Decode alone judges
 * whether bytes are well formed, and both Utf16FromUtf8 and Utf8CharLength rely on it, so they
 * step through a text in the same units. Append and AppendUtf16 write single code points and
 * expect none above U+10FFFF.
 */
#include "Unicode.h"

namespace {

// The lead byte holds the top bits and each later byte six more: U+20AC becomes E2 82 AC.
void Append(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point of a well-formed sequence at text[i] and its length; length 0 when there is none.
// A surrogate is accepted on its own (WTF-8).
char32_t Decode(std::string_view text, std::size_t i, std::size_t& length)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // Callers test the length, not the result: a NUL byte also decodes to 0, but with length 1.
    length = 0;
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    std::size_t n;
    char32_t c;
    char32_t least;
    // C0 and C1 are no lead bytes, as they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (i + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        c = c << 6 | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms and values past the last code point: E0 80 AF gives 0x2F, below the
    // least 0x800 for three bytes.
    if (c < least || c > 0x10FFFF)
        return 0;
    length = n;
    return c;
}

} // namespace

std::string Utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The bounds test comes before the look ahead, and the second half is consumed with the
        // first: D83D DE00 gives U+1F600.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        Append(out, c); // an unpaired surrogate keeps its own three-byte form
    }
    return out;
}

std::u16string Utf16FromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        char32_t c = Decode(text, i, length);
        // Moving on by one byte keeps the loop going; a text ending in E2 82 yields two U+FFFD.
        if (length == 0) {
            c = 0xFFFD;
            length = 1;
        }
        AppendUtf16(out, c);
        i += length;
    }
    return out;
}

std::size_t Utf8CharLength(std::string_view text, std::size_t i)
{
    std::size_t length = 0;
    Decode(text, i, length);
    return length == 0 ? 1 : length;
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    // The reverse of the pairing above: U+1F600 less 0x10000 is 0xF600, which splits into D83D and
    // DE00.
    if (c >= 0x10000) {
        out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        out += static_cast<char16_t>(c);
    }
}
