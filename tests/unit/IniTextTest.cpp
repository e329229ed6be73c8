/*
 * Checks how INI text becomes a flat list of section, key and optional value, in file order, and
 * how FindIniValue searches that list. The same entries are expected from UTF-8 and from both byte
 * orders of UTF-16.
 */
#include "IniText.h"

#include <gtest/gtest.h>

using resolution::FindIniValue;
using resolution::IniEntry;
using resolution::ReadIniEntries;

TEST(IniText, ReadsEntriesAsAProfileReaderSeesThem)
{
    const auto entries = ReadIniEntries("; settings\r\n"
                                        "\r\n"
                                        "  [ Video ] trailing\r\n"
                                        "  ScreenWidth  =  800  \r\n"
                                        "NoEquals\n"
                                        "=empty key\n"
                                        "[Audio]\r\n"
                                        "Volume=0.3"); // no line end at the end
    // A line without '=' is kept as a key with no value, even the comment, whereas "=empty key"
    // has a value and an empty key. Blank lines and headers leave no entry.
    EXPECT_EQ(entries, (std::vector<IniEntry>{
                           {"", "; settings", std::nullopt},
                           {"Video", "ScreenWidth", "800"},
                           {"Video", "NoEquals", std::nullopt},
                           {"Video", "", "empty key"},
                           {"Audio", "Volume", "0.3"},
                       }));
}

TEST(IniText, FindsTheFirstValueWhateverTheLetterCase)
{
    const auto entries = ReadIniEntries("[video]\nscreenwidth=640\n[Video]\nScreenWidth=800\nScreenHeight=600\n");
    EXPECT_EQ(FindIniValue(entries, "Video", "ScreenWidth"), "640");
    // The height stands only in the second [Video], so the search must go on past the first
    // section of that name.
    EXPECT_EQ(FindIniValue(entries, "VIDEO", "screenheight"), "600");
    EXPECT_EQ(FindIniValue(entries, "Video", "Missing"), std::nullopt);
    EXPECT_EQ(FindIniValue(ReadIniEntries("[Video]\nScreenWidth\n"), "Video", "ScreenWidth"), std::nullopt);
}

TEST(IniText, ReadsAFileInItsOwnEncoding)
{
    const std::vector<IniEntry> expected{{"Video", "ScreenWidth", "S\xC5\xABn"}};
    EXPECT_EQ(ReadIniEntries("\xEF\xBB\xBF[Video]\r\nScreenWidth=S\xC5\xABn\r\n"), expected);
    // The length is given because the text holds NULs, at the first of which a plain C string
    // would end: 25 units of two bytes, the byte-order mark included.
    const std::string little("\xFF\xFE[\0V\0i\0d\0e\0o\0]\0\r\0\n\0S\0c\0r\0e\0e\0n\0W\0i\0d\0t\0h\0=\0S\0\x6B\x01n\0", 50);
    EXPECT_EQ(ReadIniEntries(little), expected);
    const std::string big("\xFE\xFF\0[\0V\0i\0d\0e\0o\0]\0\n\0S\0c\0r\0e\0e\0n\0W\0i\0d\0t\0h\0=\0S\x01\x6B\0n", 48);
    EXPECT_EQ(ReadIniEntries(big), expected);
}
