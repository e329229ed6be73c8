#include "ProfileText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace resolution;

namespace {

template <std::size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

// The sections as the lines of a file: "[name]" before the lines of each named one; by default
// as a save of two changed values leaves them, after two rounds.
std::vector<std::string> Flat(std::string_view bytes, ProfileMarks mark = ProfileMarks::Wine, int rounds = 2)
{
    std::vector<std::string> lines;
    const std::string text = DecodedProfileFile(bytes, mark).text;
    const auto sections = rounds == 0 ? ProfileSections(text, ProfileParse::AsRead)
                                      : ProfileSections(ProfileRewritten(text, rounds), ProfileParse::AsWritten);
    for (const auto& [name, entries] : sections) {
        if (!name.empty())
            lines.push_back("[" + name + "]");
        lines.insert(lines.end(), entries.begin(), entries.end());
    }
    return lines;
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
        // A save is two rewrites: what the first one leaves, the second reads.
        {"a blank before a NUL goes in the second round", Bytes("k=1 \0x\r\nn \0=2\r\n[S \0]\r\nf \0\r\n"),
         {"k=1", "n=2", "[S]", "f"}},
        {"the keys of a section without a name join the one before", "[A]\r\n=1\r\n[]\r\n=2\r\nk=3",
         {"[A]", "=1", "k=3"}},
        {"a key a NUL starts is an empty key in the second round", Bytes("=a\r\n\0k=1\r\nz=2\r\n"), {"=a", "z=2"}},
        {"UTF-16LE", Bytes("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\x6B\x01"), {"[S]", "k=\xC5\xAB"}},
        {"UTF-16BE", Bytes("\xFE\xFF\0[\0S\0]\0\n\0k\0=\x01\x6B"), {"[S]", "k=\xC5\xAB"}},
        {"UTF-16, an odd last byte with a zero beyond", Bytes("\xFF\xFEk\0=\0v\0x"), {"k=vx"}},
        {"a UTF-8 mark read", "\xEF\xBB\xBF\r\n[S]\r\nk=\xC5\xAB\xF0\x9F\x98\x80", {"[S]", "k=\xC5\xAB\xF0\x9F\x98\x80"}},
        {"no mark: the bytes as they are", "[S]\r\nk=\xE9\xFF", {"[S]", "k=\xE9\xFF"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(Flat(row.bytes), row.lines);
    }
}

// Each sequence the platform's UTF-8 decoder cannot take is one U+FFFD (EF BF BD), whatever its
// length; a byte that breaks a sequence starts the next character.
TEST(ProfileText, DecodesUtf8AsThePlatformDoes)
{
    const std::string bad = "\xEF\xBF\xBD";
    const struct {
        const char* sequence;
        std::string bytes;
        std::string value;
    } rows[] = {
        {"a Latin-1 name: two bytes taken as one broken sequence", "Ren\xE9\x92s", "Ren" + bad + "s"},
        {"a stray continuation byte", "a\x80" "b", "a" + bad + "b"},
        {"a lead byte not followed", "\xC3" "A", bad + "A"},
        {"lead bytes that lead nothing", "\xC0\xC1\xF5\xFF", bad + bad + bad + bad},
        {"an overlong three-byte form", "\xE0\x80\x80", bad + bad},
        {"an overlong four-byte form", "\xF0\x80\x80\x80", bad + bad + bad},
        {"a surrogate", "\xED\xA0\x80", bad + bad},
        {"the last surrogate", "\xED\xBF\xBF", bad + bad},
        {"two-byte letters whose bits begin as a surrogate's do", "\xCD\xB0\xCD\xBF", "\xCD\xB0\xCD\xBF"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", bad + bad + bad},
        {"cut off by the end of the file", "x\xE4\xB8", "x" + bad},
        {"cut off, taking the rest of the file", "x\xE4" "A", "x" + bad},
        {"well formed", "\xC5\xAB\xE2\x82\xAC\xF4\x8F\xBF\xBF", "\xC5\xAB\xE2\x82\xAC\xF4\x8F\xBF\xBF"},
        // U+D7FF and U+E000 beside the surrogates; U+6C34, whose first bits are half a surrogate's.
        {"three-byte letters round the surrogates", "\xED\x9F\xBF\xEE\x80\x80\xE6\xB0\xB4", "\xED\x9F\xBF\xEE\x80\x80\xE6\xB0\xB4"},
        {"each length's first and last lead bytes, well formed", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sequence);
        EXPECT_EQ(Flat("\xEF\xBB\xBFk=" + row.bytes), std::vector<std::string>{"k=" + row.value});
    }
}

// Windows takes a UTF-8 mark as part of the first line, and a big-endian UTF-16 file as ANSI text.
TEST(ProfileText, AMarkNotReadIsPartOfTheFirstLine)
{
    const std::string bigEndian("\xFE\xFF\0[\0V\0]\0\r\0\n", 12);
    EXPECT_EQ(Flat(bigEndian, ProfileMarks::Windows, 0),
              (std::vector<std::string>{std::string("\xFE\xFF\0[\0V\0]\0", 9), std::string(1, '\0')}));
    EXPECT_EQ(Flat(bigEndian, ProfileMarks::Wine, 0), (std::vector<std::string>{"[V]"}));
    EXPECT_EQ(Flat("\xEF\xBB\xBF[Video]\r\nScreenWidth=800\r\n", ProfileMarks::Windows),
              (std::vector<std::string>{"\xEF\xBB\xBF[Video]", "ScreenWidth=800"}));
    EXPECT_EQ(Flat("\xEF\xBB\xBF[Video]\r\nScreenWidth=800\r\n", ProfileMarks::Wine),
              (std::vector<std::string>{"[Video]", "ScreenWidth=800"}));
}

// After one rewrite the file holds lines the next read drops or trims; after two, it reads as it
// was written. (The fuzzer's find: empty keys that NULs made, one after another.)
TEST(ProfileText, TheLinesAsEachRoundWritesThem)
{
    const std::string bytes = Bytes("[S]\r\n\0a=1\r\n\0b=2\r\nKey \0x=3\r\n");
    EXPECT_EQ(Flat(bytes, ProfileMarks::Wine, 0), (std::vector<std::string>{"[S]", Bytes("\0a=1"), Bytes("\0b=2"), Bytes("Key \0x=3")}));
    EXPECT_EQ(Flat(bytes, ProfileMarks::Wine, 1), (std::vector<std::string>{"[S]", "=1", "=2", "Key =3"}));
    EXPECT_EQ(Flat(bytes, ProfileMarks::Wine, 2), (std::vector<std::string>{"[S]", "=1", "Key=3"}));
    EXPECT_EQ(Flat(bytes, ProfileMarks::Wine, 3), Flat(bytes, ProfileMarks::Wine, 2));
}

// A line is what lies between runs of line ends: none before the first, after the last, or
// between two ends, empty.
TEST(ProfileText, LinesAreWhatLiesBetweenRunsOfLineEnds)
{
    using Views = std::vector<std::string_view>;
    EXPECT_EQ(ProfileLines("\r\n\n\rA\r\n\r\nB \n\r"), (Views{"A", "B "}));
    EXPECT_EQ(ProfileLines("\n"), Views{});
    EXPECT_EQ(ProfileLines(""), Views{});
}
