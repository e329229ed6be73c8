#include "ProfileText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using resolution::ProfileLines;
using resolution::Utf8Mark;

namespace {

template <std::size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

} // namespace

TEST(ProfileText, ReadsLinesByThePlatformsRules)
{
    using Lines = std::vector<std::string>;
    const struct {
        const char* rule;
        std::string bytes;
        Lines lines;
    } rows[] = {
        {"line ends: any run of CR and LF", "a=1\rb=2\n\nc=3\r\n\r\rd=4", {"a=1", "b=2", "c=3", "d=4"}},
        {"blanks: tab to CR, 0x1A, space", " \t\v\f\x1A a \t=\f 1 \x1A\r\n\f\r\n\x1A", {"a=1"}},
        {"other characters are not blanks", "a\xA0=\xA0" "1", {"a\xA0=\xA0" "1"}},
        {"a section up to the last ']', trimmed inside", "[ Video ] x]y\r\n[Broken\r\n", {"[Video ] x]", "[Broken"}},
        {"the header of an empty name goes", "[ ]\r\na=1\r\n[]\r\n", {"a=1"}},
        {"a key's value from its first '='", "a = b = c\r\nno value\r\n=x", {"a=b = c", "no value", "=x"}},
        {"an empty key right after another goes", "=1\r\n=2\r\nk=3\r\n=4\r\n[S]\r\n=5\r\n", {"=1", "k=3", "=4", "[S]", "=5"}},
        {"a NUL ends names and values", Bytes("a\0b=1\0x\r\n[S\0T]\r\n\0\r\n"), {"a=1", "[S]"}},
        {"UTF-16LE", Bytes("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\x6B\x01"), {"[S]", "k=\xC5\xAB"}},
        {"UTF-16BE", Bytes("\xFE\xFF\0[\0S\0]\0\n\0k\0=\x01\x6B"), {"[S]", "k=\xC5\xAB"}},
        {"a UTF-8 mark read", "\xEF\xBB\xBF\r\n[S]\r\nk=\xC5\xAB\xFF", {"[S]", "k=\xC5\xAB\xEF\xBF\xBD"}},
        {"no mark: the bytes as they are", "[S]\r\nk=\xE9\xFF", {"[S]", "k=\xE9\xFF"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(ProfileLines(row.bytes, Utf8Mark::Read), row.lines);
    }
}

// Windows takes a UTF-8 mark as part of the first line.
TEST(ProfileText, AUtf8MarkNotReadIsPartOfTheFirstLine)
{
    EXPECT_EQ(ProfileLines("\xEF\xBB\xBF[Video]\r\nScreenWidth=800\r\n", Utf8Mark::Ignored),
              (std::vector<std::string>{"\xEF\xBB\xBF[Video]", "ScreenWidth=800"}));
    EXPECT_EQ(ProfileLines("\xEF\xBB\xBF[Video]\r\nScreenWidth=800\r\n", Utf8Mark::Read),
              (std::vector<std::string>{"[Video]", "ScreenWidth=800"}));
}
