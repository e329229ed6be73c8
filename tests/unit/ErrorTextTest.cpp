/*
 * Checks the helpers that prepare error texts for display: two ways of ending a message with a
 * period, the class name taken out of a compiler's type name, and an offset in hexadecimal. Inputs
 * are paired with the exact text expected, and in the table-driven tests a failing row prints its
 * input.
 */
#include "ErrorText.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <typeinfo>

// A period is added when the last character sorts after '.' (0x2E): '?' is 0x3F and gets one,
// while '!' (0x21), ')' (0x29) and '-' (0x2D) sort before it and do not. An empty message stays
// empty.
TEST(ErrorText, ReportPeriodFollowsTheByteOrderOfTheLastCharacter)
{
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"(see log)", "(see log)"},
        {"trailing ", "trailing "},
        {"quoted \"x\"", "quoted \"x\""},
        {"a-", "a-"},
        {"what?", "what?."},
        {"path:", "path:."},
        {"Unable to write to C:\\Games\\Sun\\sun.ini", "Unable to write to C:\\Games\\Sun\\sun.ini."},
        {"C:\\Games\\", "C:\\Games\\."},
        {"count 7", "count 7."},
        {"caf\xC3\xA9", "caf\xC3\xA9."}, // beyond ASCII
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithReportPeriod(c.message), c.shown) << '"' << c.message << '"';
}

// The bytes of a character beyond ASCII are 0x80 or more in UTF-8, which is negative where char is
// signed; compared that way they would sort before '.' and the message would get no period.
TEST(ErrorText, ReportPeriodTakesACharacterOfSeveralBytesWhole)
{
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF", "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF."}, // Japanese
        {"Unable to write to C:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B", "Unable to write to C:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B."},
        {"\xF0\x9F\x8E\xAE", "\xF0\x9F\x8E\xAE."},                   // four bytes
        {"\xED\xA0\x80", "\xED\xA0\x80."},                             // an unpaired surrogate of a file name
        {"ab\xE3\x83", "ab\xE3\x83."},                                   // cut short: its bytes stand alone
        {"\xE3\x83\x87 end.", "\xE3\x83\x87 end."},                    // ASCII after it is read as usual
        {"\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0!", "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithReportPeriod(c.message), c.shown) << '"' << c.message << '"';
}

TEST(ErrorText, FinalPeriodOnlyWhereMissing)
{
    EXPECT_EQ(WithFinalPeriod(""), "");
    EXPECT_EQ(WithFinalPeriod("Done."), "Done.");
    // Unlike WithReportPeriod, only an existing period counts here, so a message ending in '!'
    // still gets one.
    EXPECT_EQ(WithFinalPeriod("Stop!"), "Stop!.");
    EXPECT_EQ(WithFinalPeriod("Resource TFORM1 not found"), "Resource TFORM1 not found.");
}

namespace outer {
// Declared in a named namespace so that its type name is a nested one, N5outer10InnerErrorE, from
// which the last part must be picked.
struct InnerError : std::runtime_error {
    InnerError() : std::runtime_error("inner") {}
};
} // namespace outer

// Names carry their length in front: in "9Exception" the 9 counts the letters that follow. A name
// that does not parse to its very end comes back unchanged, as "St12length_errorX" does for its
// one letter too many.
TEST(ErrorText, ClassNameOfAForeignError)
{
    const struct {
        const char* typeName;
        const char* shown;
    } cases[] = {
        {typeid(std::bad_alloc).name(), "bad_alloc"},
        {typeid(std::length_error).name(), "length_error"},
        {typeid(outer::InnerError).name(), "InnerError"},
        {"9Exception", "Exception"},
        {"Exception", "Exception"},  // already plain
        {"N5outer", "N5outer"},      // unterminated nesting
        {"99short", "99short"},      // length past the end
        {"St12length_errorX", "St12length_errorX"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassNameOf(c.typeName), c.shown) << c.typeName;
}

TEST(ErrorText, HexOffsetHasEightUpperCaseDigits)
{
    EXPECT_EQ(HexOffset(0), "00000000");
    EXPECT_EQ(HexOffset(0x1A2bUL), "00001A2B");
    // The largest value that eight digits can hold.
    EXPECT_EQ(HexOffset(0xFFFFFFFFUL), "FFFFFFFF");
}
