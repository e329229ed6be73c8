#include "ErrorText.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <typeinfo>

namespace {

// Shift-JIS lead bytes, as IsDBCSLeadByte reports them on a Japanese system.
bool ShiftJisLead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

} // namespace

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
        {"caf\xE9", "caf\xE9."}, // above 0x7F
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithReportPeriod(c.message, nullptr), c.shown) << '"' << c.message << '"';
}

TEST(ErrorText, ReportPeriodTakesADoubleByteCharacterWhole)
{
    // "\x83\x41" is one katakana character: its lead byte decides, and it sorts above '.'.
    EXPECT_EQ(WithReportPeriod("\x83\x41", ShiftJisLead), "\x83\x41.");
    // A lead byte cut off at the end is a character of its own.
    EXPECT_EQ(WithReportPeriod("ab\x83", ShiftJisLead), "ab\x83.");
    // A trail byte that equals '!' or '.' in single-byte terms must not suppress the period.
    EXPECT_EQ(WithReportPeriod("x\x81!", ShiftJisLead), "x\x81!.");
    EXPECT_EQ(WithReportPeriod("x\x81!", nullptr), "x\x81!");
    // Single-byte text after a double-byte character is read as usual.
    EXPECT_EQ(WithReportPeriod("\x83\x41 end.", ShiftJisLead), "\x83\x41 end.");
}

TEST(ErrorText, FinalPeriodOnlyWhereMissing)
{
    EXPECT_EQ(WithFinalPeriod(""), "");
    EXPECT_EQ(WithFinalPeriod("Done."), "Done.");
    EXPECT_EQ(WithFinalPeriod("Stop!"), "Stop!.");
    EXPECT_EQ(WithFinalPeriod("Resource TFORM1 not found"), "Resource TFORM1 not found.");
}

namespace outer {
struct InnerError : std::runtime_error {
    InnerError() : std::runtime_error("inner") {}
};
} // namespace outer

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
    EXPECT_EQ(HexOffset(0xFFFFFFFFUL), "FFFFFFFF");
}
