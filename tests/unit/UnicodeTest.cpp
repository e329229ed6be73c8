#include "Unicode.h"

#include <gtest/gtest.h>

TEST(Unicode, EveryUtf16TextComesBackExactly)
{
    const std::u16string texts[] = {
        u"",
        u"C:\\Games\\Tiberian Sun\\tolvimar.exe",
        u"C:\\Games\\Tiberian S\u016Bn",           // ū: not in code page 1252
        u"C:\\\u0418\u0433\u0440\u044B\\Tiberian Sun", // Cyrillic
        u"D:\\\u30B2\u30FC\u30E0",                    // Japanese
        u"C:\\\U0001F3AE",                            // beyond the first plane: a surrogate pair
        std::u16string(u"a") + char16_t(0xD800) + u"b", // unpaired surrogates, which a file name may hold
        std::u16string(u"a") + char16_t(0xDC00),
        std::u16string(1, char16_t(0xDBFF)) + char16_t(0xD800),
    };
    for (const auto& text : texts)
        EXPECT_EQ(Utf16FromUtf8(Utf8FromUtf16(text)), text);
}

TEST(Unicode, Utf8IsStandardAndStrayBytesBecomeReplacements)
{
    EXPECT_EQ(Utf8FromUtf16(u"S\u016Bn"), "S\xC5\xABn");
    EXPECT_EQ(Utf8FromUtf16(u"\U0001F3AE"), "\xF0\x9F\x8E\xAE");
    EXPECT_EQ(Utf8FromUtf16(std::u16string(1, char16_t(0xD800))), "\xED\xA0\x80");
    const struct {
        const char* bytes;
        std::u16string text;
    } cases[] = {
        {"caf\xE9", u"caf\uFFFD"},           // a byte of another code page
        {"\xC0\xAF", u"\uFFFD\uFFFD"},       // an overlong slash must not become a separator
        {"\xE2\x82", u"\uFFFD\uFFFD"},       // cut short
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf16FromUtf8(c.bytes), c.text) << c.bytes;
}

TEST(Unicode, CharacterLengths)
{
    const std::string text = "a\xC5\xAB\xE3\x83\x87\xF0\x9F\x8E\xAE\x80";
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < text.size(); i += Utf8CharLength(text, i))
        lengths.push_back(Utf8CharLength(text, i));
    EXPECT_EQ(lengths, (std::vector<std::size_t>{1, 2, 3, 4, 1}));
}
