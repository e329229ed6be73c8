// The model of Windows' profile functions against what conformance tests that pass on Windows
// record, row by row. A row names its source: a line of Wine's dlls/kernel32/tests/profile.c
// (Wine 10.0; "todo_wine" marks a check that passes on Windows only), a test of
// WelliSolutions/IniFileFormatReverseEngineering (source/tests/IniFileFormatTests/Tests/, which
// calls kernel32 directly), or Microsoft's page of the function. Every row runs in every variant
// of the open points (but one, on a file too long for that): a recorded behaviour must hold
// whatever they turn out to be, and a row that meets one gives its result by the variant.
#include "TextRules.h"
#include "WindowsProfile.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iostream>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// The tests here keep their file under this one key of the MemoryFiles map, so a Call carries no
// path of its own.
const std::string kPath = "C:\\Games\\Sun\\sun.ini";

// The first five ask the profile and add one answer each. The last three act on the MemoryFiles
// beneath it and add none, so a row may have fewer answers than calls: Read, OnDisk, Read,
// Removed, Read gives three.
enum class Op { Write, Read, Names, Lines, FlushAnswer, OnDisk, Removed, RefuseNext };

// One step of a row. The fields that an operation has no use for stay empty, and Answers does not
// look at them.
struct Call {
    Op op;
    std::string section, key;
    std::string text; // the value written, the fallback read, or the bytes put on the disk
};

Call Write(std::string section, std::string key, std::string value) { return {Op::Write, section, key, value}; }
// The fallback "-" keeps two results apart: a key that was not found answers "-", a key found
// without a value answers "". The row LineWithoutEquals turns on this difference.
Call Read(std::string section, std::string key, std::string fallback = "-")
{
    return {Op::Read, section, key, fallback};
}
Call Names() { return {Op::Names, "", "", ""}; }
Call Lines(std::string section) { return {Op::Lines, section, "", ""}; }
Call FlushAnswer() { return {Op::FlushAnswer, "", "", ""}; }
Call OnDisk(std::string bytes) { return {Op::OnDisk, "", "", bytes}; }
Call Removed() { return {Op::Removed, "", "", ""}; }
// Arms a failure for the next file operation only, so it has to stand right before the call that
// should fail. In NoCopyIsKeptOfARefusedWrite the write answers "0" and the read after it goes
// through again.
Call RefuseNext() { return {Op::RefuseNext, "", "", ""}; }

// The calls' answers in order (a write "1" or "0", a list joined by '|'), and the file after them.
struct Expected {
    std::vector<std::string> answers;
    // No value means that no file may exist at the end, which is not the same as "", a file that
    // exists and is empty.
    std::optional<std::string> file;
};

// The rows fill this by position, so a member added in the middle would shift the ones behind it.
// The flag stands last with a default value so that rows can leave it out.
struct Row {
    const char* name;
    const char* source;
    std::optional<std::string> file; // none: no file
    std::vector<Call> calls;
    // Asked once per variant, with the same variant the profile ran with. A recorded behaviour
    // ignores the argument by way of Always; a row of an open point looks at it.
    std::function<Expected(const WindowsVariant&)> expected;
    bool defaultVariantOnly = false; // for a file so long that every variant would cost seconds
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row.
// Without it a failing row would be shown as a dump of bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name << " (" << row.source << ")"; }

// The lambda holds its own copy of the result, since the function it returns lives on in the table
// long after the argument is gone.
std::function<Expected(const WindowsVariant&)> Always(Expected expected)
{
    return [expected](const WindowsVariant&) { return expected; };
}

// Works on a copy of the row and hands it back, so it can wrap Reads, which has no parameter for
// the flag.
Row OnlyInTheDefaultVariant(Row row)
{
    row.defaultVariantOnly = true;
    return row;
}

// A row of reads: the answers, and the file as it was.
Row Reads(const char* name, const char* source, std::optional<std::string> file, std::vector<Call> calls,
          std::vector<std::string> answers)
{
    // The same content serves as the start and as the expected end, so a read that changes the
    // file fails the row, and so does one that creates a file where there was none. That double
    // use is why `file` is copied while the calls and answers are moved.
    return {name, source, file, std::move(calls), Always({std::move(answers), file})};
}

// The rows put the mark FF FE or FE FF in front themselves, which lets a row also give the mark
// alone or add a single odd byte behind the text.
std::string Utf16Le(std::u16string_view text) { return rules::Utf16Bytes(text, true); }
std::string Utf16Be(std::u16string_view text) { return rules::Utf16Bytes(text, false); }

// Runs the calls in order on one profile and one set of files, so each step sees what the earlier
// ones left. A refused call does not stop the run: it gives "0", a fallback or an empty list like
// any other answer.
std::vector<std::string> Answers(WindowsProfile& profile, MemoryFiles& files, const std::vector<Call>& calls)
{
    // The separator goes before each item but the first: {"name1=val1", "name2="} becomes
    // "name1=val1|name2=". An empty list gives "", and so does a list holding one empty string, so
    // a row cannot tell these two apart.
    const auto joined = [](const std::vector<std::string>& list) {
        std::string text;
        for (std::size_t i = 0; i < list.size(); ++i)
            text += (i ? "|" : "") + list[i];
        return text;
    };
    std::vector<std::string> answers;
    for (const Call& call : calls) {
        switch (call.op) {
        case Op::Write:
            answers.push_back(profile.WriteString(call.section, call.key, call.text, kPath) ? "1" : "0");
            break;
        case Op::Read:
            answers.push_back(profile.ReadString(call.section, call.key, call.text, kPath));
            break;
        case Op::Names:
            answers.push_back(joined(profile.SectionNames(kPath)));
            break;
        case Op::Lines:
            answers.push_back(joined(profile.SectionLines(call.section, kPath)));
            break;
        case Op::FlushAnswer:
            answers.push_back(profile.FlushAnswer(kPath) ? "1" : "0");
            break;
        case Op::OnDisk:
            // Goes straight into the map, past the profile, the way another program would change
            // the file. The profile is not told, so the read that follows shows whether it looks
            // at the file anew.
            files.files[kPath] = call.text;
            break;
        case Op::Removed:
            // Takes the entry out of the map instead of emptying it, since a missing file and an
            // empty file are different states here. Erasing a path that is not there does nothing.
            files.files.erase(kPath);
            break;
        case Op::RefuseNext:
            files.Inject(1, Fault::Fail); // counted from the next operation
            break;
        }
    }
    return answers;
}

const std::string kDefaultContent = "[SectionName]\r\nTestKey=TestValue\r\n[SectionName2]\r\nTestKey2=TestValue2\r\n";

// The table has three groups: what a write leaves, what a read gives, and the open points. Text
// with a NUL inside needs the s suffix, because a plain literal turned into a std::string ends at
// its first NUL. A hex escape takes in every hex digit after it, so a literal has to be split
// where a letter from a to f or a digit follows one.
std::vector<Row> Rows()
{
    // The longest length that 16 bits can hold. ValueLengthIsTakenModulo65536 builds on it: 65535
    // comes back whole, one more x makes 65536, which is 0 modulo 65536 and reads as "", and two
    // more make 65537, which leaves 1 and reads as "x".
    const std::string x65535(65535, 'x');
    // The place of a new key is easiest to see in NewKeysGoAfterTheLastKeyBeforeComments: each
    // name goes right behind the last real key, and one starting with a semicolon does not count
    // as a key afterwards. Writing z, ;y, a, ;b, ;c therefore gives z, then z ;y, then z a ;y,
    // then z a ;b ;y, and in the end z a ;c ;b ;y.
    return {
        // What a write leaves.
        {"KeyLineKeepsTheFilesSpellingAndGetsALineEnd",
         "Casing_Tests.cs:58 Given_AnExistingKey_When_WritingTheKeyWithUpperCase_Then_TheExistingCasingIsKept, "
         ":73 Given_AnExistingSection_When_WritingTheSectionWithUpperCase_Then_TheExistingCasingIsKept",
         "[SectionName]\r\nTestKey=TestValue",
         {Write("SECTIONNAME", "TESTKEY", "TestValue2")},
         Always({{"1"}, "[SectionName]\r\nTestKey=TestValue2\r\n"})},
        {"ValueInAnotherCaseIsWritten",
         "Casing_Tests.cs:87 Given_AnExistingValue_When_WritingTheValueWithUpperCase_Then_ThenewValueIsUsed",
         "[SectionName]\r\nTestKey=TestValue",
         {Write("SectionName", "TestKey", "TESTVALUE")},
         Always({{"1"}, "[SectionName]\r\nTestKey=TESTVALUE\r\n"})},
        {"KeysKeepTheirPlacesNewOnesFollowTheLast",
         "Writing_Tests.cs:170 Given_AnIniFileWithExistingKeys_When_WritingKeys_Then_TheyAreKeptInOriginalOrder",
         "[SectionName]\r\nb=value\r\na=value\r\n",
         {Write("SectionName", "z", ""), Write("SectionName", "b", ""), Write("SectionName", "y", ""),
          Write("SectionName", "a", "")},
         Always({{"1", "1", "1", "1"}, "[SectionName]\r\nb=\r\na=\r\nz=\r\ny=\r\n"})},
        {"CommentsStayNewKeysGoBeforeThoseEndingTheSection",
         "Semicolon_Tests.cs:216 Given_AnIniFileWithExistingComments_When_Writing_Then_TheyAreKeptInOrder",
         ";comment0\r\n[SectionName]\r\n;comment1\r\nb=value\r\n;comment2\r\na=value\r\n",
         {Write("SectionName", "z", ""), Write("SectionName", ";x", ""), Write("SectionName", "y", ""),
          Write("SectionName", "a", ""), Write("SectionName", "b", "")},
         Always({{"1", "1", "1", "1", "1"},
                 ";comment0\r\n[SectionName]\r\n;comment1\r\nb=\r\n;comment2\r\na=\r\nz=\r\ny=\r\n;x=\r\n"})},
        {"NewKeysGoAfterTheLastKeyBeforeComments",
         "Semicolon_Tests.cs:197 Given_AnIniFile_When_ATwoCommentsAreWritten_Then_TheLatterOneIsFirst",
         "",
         {Write("SectionName", "z", ""), Write("SectionName", ";y", ""), Write("SectionName", "a", ""),
          Write("SectionName", ";b", ""), Write("SectionName", ";c", "")},
         Always({{"1", "1", "1", "1", "1"}, "[SectionName]\r\nz=\r\na=\r\n;c=\r\n;b=\r\n;y=\r\n"})},
        {"NulsAndALineWithoutEqualsKeptNewSectionAfterACrlf",
         "profile.c:1104-1113 test_WritePrivateProfileString (todo_wine)",
         "Data \0 before \0 first \0 section"s,
         {Write("section1", "key1", "string1")},
         Always({{"1"}, "Data \0 before \0 first \0 section\r\n[section1]\r\nkey1=string1\r\n"s})},
        {"SectionsAndKeysAddedInTheOrderWritten",
         "profile.c:1038-1055 test_WritePrivateProfileString",
         "",
         {Write("App1", "key1", "string1"), Write("App1", "key2", "string2"), Write("App1", "key3", "string3"),
          Write("App2", "key4", "string4"), Write("App3", "key5", "string5")},
         Always({{"1", "1", "1", "1", "1"},
                 "[App1]\r\nkey1=string1\r\nkey2=string2\r\nkey3=string3\r\n[App2]\r\nkey4=string4\r\n"
                 "[App3]\r\nkey5=string5\r\n"})},
        {"MissingFileIsCreated",
         "Writing_Tests.cs:39 Given_ANonExistingFile_When_AValueIsWritten_Then_TheFileIsCreated, "
         ":20 Given_AnExistingEmptyFile_When_AValueIsWritten_Then_TheFileContainsSectionKeyAndValue",
         std::nullopt,
         {Write("SectionName", "TestKey", "TestValue")},
         Always({{"1"}, "[SectionName]\r\nTestKey=TestValue\r\n"})},
        {"SectionAndKeyLoseSpacesOnlyValueIsWrittenAsGiven",
         "WhiteSpace_Tests.cs:114 Given_ASectionParameterWithSpaces_When_TheSectionIsWritten_Then_SpacesAreStripped, "
         ":141 ..._OnlySpacesAreStripped, "
         ":160 Given_AKeyParameterWithSpaces_When_TheValueIsWritten_Then_SpacesAreStripped, "
         ":76 Given_AValueParameterWithWhitespaces_When_TheValueIsWritten_Then_NothingIsStripped",
         std::nullopt,
         {Write(" sec ", " key ", " \tvalue\t "), Write("\tsec\t", "key", "v")},
         Always({{"1", "1"}, "[sec]\r\nkey= \tvalue\t \r\n[\tsec\t]\r\nkey=v\r\n"})},
        {"Utf16LeMarkAloneThenUtf16Written",
         "UTF16LE_Tests.cs:36 Given_AFileWithUTF16Header_When_WritingToTheFile_Then_WeHaveUnicodeSupport",
         "\xFF\xFE",
         {Write("S\xC5\xABn\xE2\x82\xAC", "TestKey", "TestValue")},
         Always({{"1"}, "\xFF\xFE" + Utf16Le(u"\r\n[S\u016Bn\u20AC]\r\nTestKey=TestValue\r\n")})},
        {"Utf16BeFileIsWrittenAsAnsi",
         "UTF16BE_Tests.cs:58 Given_UTF16BEBOM_When_WritingToTheFile_Then_ContentIsANSI",
         "\xFE\xFF\0\r\0\n"s,
         {Write("SectionName", "TestKey", "TestValue")},
         Always({{"1"}, "\xFE\xFF\0\r\0\n[SectionName]\r\nTestKey=TestValue\r\n"s})},
        {"Utf8MarkIsALineOfItsOwnWhenWritten",
         "UTF8_Tests.cs:18 Given_AFileWithUTF8BOM_When_WritingToTheFile_Then_WeGetReplacementCharacters",
         "\xEF\xBB\xBF",
         {Write("\xC2\xA7", "TestKey", "TestValue")},
         Always({{"1"}, "\xEF\xBB\xBF\r\n[\xA7]\r\nTestKey=TestValue\r\n"})},
        {"AnsiFileGetsQuestionMarks",
         "Encoding_Tests.cs:19 Given_AUnicodeStringToWrite_When_ItsWrittenToAnAnsiFile_Then_WeGetReplacementCharacters",
         std::nullopt,
         {Write("SectionName", "TestKey", "Unicode\xE2\x9D\xA4\xEF\xB8\x8E")},
         Always({{"1"}, "[SectionName]\r\nTestKey=Unicode??\r\n"})},

        // What a read gives.
        Reads("ValuesAndKeysLoseBlanksAndMatchingQuotes",
         "WhiteSpace_Tests.cs:57 Given_AValueWithWhitespace_When_TheValueIsRead_Then_WhitespaceIsStripped, "
         ":282 Given_AKeyWithSpacesBeforeAndAfter_When_TheValueIsRead_Then_TheWhitespacesAreStripped, "
         "Quotes_Tests.cs:16, "
         ":32, :50, :68, :92; profile.c:823-829",
         "[SectionName]\r\n \t\vK1\v\t = \t\v v1 \v\t\r\nK2=  \"   v2   \"  \r\nK3=  '\"v3\"'  \r\nK4=  \"v4'  \r\n"
         "K5='\"v5'\"\r\n",
         {Read("SectionName", "K1"), Read("SectionName", "K2"), Read("SectionName", "K3"), Read("SectionName", "K4"),
          Read("SectionName", "K5")},
         {"v1", "   v2   ", "\"v3\"", "\"v4'", "'\"v5'\""}),
        Reads("SectionGivenLosesSpacesNotTabsKeyGivenKeepsTabs",
         "WhiteSpace_Tests.cs:246 Given_ASectionParameterWithSpace_When_TheValueIsRead_Then_TheSpacesAreStripped, "
         ":264 Given_ASectionParameterWithTabs_When_TheValueIsRead_Then_TheTabsAreNotStripped, "
         ":302 Given_AKeyParameterWithWhitespaces_When_TheValueIsRead_Then_TheKeyCannotBeFound",
         kDefaultContent,
         {Read(" SectionName ", "TestKey"), Read("\tSectionName", "TestKey"), Read("SectionName", "TestKey\t")},
         {"TestValue", "-", "-"}),
        Reads("LetterCaseDoesNotMatter",
         "Casing_Tests.cs:19 Given_AnSectionWithUpperCaseLetters_When_TheContentIsAccessedWithLowerCase_Then_"
         "WeGetTheExpectedValue, "
         ":39 Given_AnEntryWithUpperCaseLetter_When_TheContentIsAccessedWithLowerCase_Then_WeGetTheExpectedValue",
         kDefaultContent,
         {Read("sectionname", "TESTKEY"), Read("SECTIONNAME2", "testkey2")},
         {"TestValue", "TestValue2"}),
        Reads("CarriageReturnOnlyFileIsRead",
         "profile.c:1623-1630 test_GetPrivateProfileString \"CR only\" (checks at 598-605, 787-790, 826-837)",
         "[section1]\rname1=val1\rname2=\"val2\"\rname3\rname4=a\r[section2]\r",
         {Names(), Read("section1", "name1"), Read("section1", "name2"), Read("section1", "NaMe1"),
          Read("section1", "name4")},
         {"section1|section2", "val1", "val2", "val1", "a"}),
        {"LineFeedOnlyFileIsReadAnewAtOnce",
         "profile.c:470-509 test_profile_refresh",
         "[Test]\nProfileInt=123\n",
         {Read("Test", "ProfileInt"), OnDisk("[Test]\nProfileInt=124\n"), Read("Test", "ProfileInt"), Removed(),
          Read("Test", "ProfileInt", "421")},
         Always({{"123", "124", "421"}, std::nullopt})},
        {"NoCopyIsKeptOfARefusedWrite",
         "profile.c:393-426 test_profile_existing",
         "",
         {RefuseNext(), Write("Test", "ProfileInt", "12345"), Read("Test", "ProfileInt", "")},
         Always({{"0", ""}, ""})},
        Reads("DuplicateSectionsListedFirstSectionAndFirstKeyRead",
         "Reading_Tests.cs:60 Given_AnIniFileWithDuplicateSections_When_NullIsUsedForSectionName_Then_"
         "WeGetDuplicateSectionsAsWell, "
         ":192 Given_AnIniFileWithDuplicateSections_When_TheKeyIsRead_Then_OnlyTheFirstSectionIsConsidered, "
         ":176 Given_AnIniFileWithDuplicateKeys_When_TheKeyIsRead_Then_WeGetTheFirstOccurrence",
         "[SectionName]\r\n[SectionName2]\r\nTestKey=TestValue\r\nTestKey=TestValue2\r\n[SectionName]\r\n"
         "TestKey=TestValue3",
         {Names(), Read("SectionName", "TestKey"), Read("SectionName2", "TestKey")},
         {"SectionName|SectionName2|SectionName", "-", "TestValue"}),
        Reads("HeaderNameEndsAtItsFirstBracket",
         "SquareBracket_Tests.cs:55 Given_ASectionNameWithClosingBracket_When_TheContentIsAccessed_Then_"
         "WeDontGetTheValue, "
         ":81 Given_KeyValueBehindClosingSquareBracket..., :19 Given_ASectionParameterWithOpeningBracket..., "
         ":120 Given_ASectionNameWithMissingClosingBracket..., :135 Given_ASectionNameWithMissingOpeningBracket...; "
         "WhiteSpace_Tests.cs:208, :227 (blanks before and inside the brackets); profile.c:280-298",
         "[sec]whoops]TestKey=behind\r\nTestKey=v1\r\n \t\v[ \t\vx \t\v]\r\nTestKey=v2\r\n[[open]\r\nTestKey=v3\r\n"
         "closed]\r\nTestKey2=v4\r\n[unclosed   \r\nTestKey=v5",
         {Names(), Read("sec", "TestKey"), Read("sec]whoops", "TestKey"), Read("x", "TestKey"),
          Read("[open", "TestKey"),
          Read("closed", "TestKey2"), Read("unclosed", "TestKey")},
         {"sec|x|[open|unclosed", "v1", "-", "v2", "v3", "-", "v5"}),
        Reads("KeysBeforeTheFirstHeaderAreNotRead",
         "SquareBracket_Tests.cs:97 Given_AValueWithoutAnySection_When_WeTryToAccessIt_Then_WeDontGetTheValue",
         "TestKey=TestValue\r\n[SectionName]\r\nTestKey2=TestValue2\r\n",
         {Read("", "TestKey"), Read(" ", "TestKey"), Names()},
         {"-", "-", "SectionName"}),
        Reads("EmptySectionNameReadsTheNamelessSection",
         "profile.c:160-172 test_profile_string (todo_wine at 162, 164); "
         "EdgeCases_Tests.cs:14 Given_ASectionWithNoName_When_UsingEmptyString_Then_WeGetTheValue",
         "\r\nkey=val_no_section\r\n[]\r\nkey=val_e_section\r\n[s]\r\n=val_no_key\r\n[t]\r\n\0"s,
         {Read("", "key"), Read("s", "")},
         {"val_e_section", "val_no_key"}),
        Reads("SectionEntriesKeepLinesWithoutEquals",
         "profile.c:184-260 test_profile_sections",
         "[section1]\r\nname1=val1\r\nname2=\r\nname3\r\nname4=val4\r\n[section2]\r\n[section3]\r\n=val5\r\n\0"s,
         {Lines("section1"), Lines("section2"), Lines("section3")},
         {"name1=val1|name2=|name3|name4=val4", "", "=val5"}),
        Reads("CommentsAreNotReadASemicolonInAValueIs",
         "GetPrivateProfileSectionW page (comments stripped); Semicolon_Tests.cs:54 "
         "Given_AnIniFileWithSpacesBeforeTheSemicolon_When_TheContentIsAccessed_Then_ItsStillAComment, "
         ":21, :101 Given_AnIniFileWrittenWithSemicolonInValue_When_TheValueIsRead_Then_WeGetTheSemicolon",
         "[SectionName]\r\n;TestKey=c1\r\n \t\v;TestKey=c2\r\nTestKey2=;nocomment\r\n",
         {Read("SectionName", "TestKey"), Read("SectionName", ";TestKey"), Read("SectionName", "TestKey2"),
          Lines("SectionName")},
         {"-", "-", ";nocomment", "TestKey2=;nocomment"}),
        Reads("Utf16LeFileIsRead",
         "UTF16LE_Tests.cs:17 Given_AFileWithUTF16BOM_When_ReadingTheContent_Then_WeHaveUnicodeSupport",
         "\xFF\xFE" + Utf16Le(u"[SectionName]\r\nTestKey=TestValue\r\n[SectionName2]\r\nTestKey2=S\u016Bn\r\n"),
         {Read("SectionName", "TestKey"), Read("SectionName2", "TestKey2"), Names()},
         {"TestValue", "S\xC5\xABn", "SectionName|SectionName2"}),
        Reads("Utf16BeFileIsReadAsAnsi",
         "UTF16BE_Tests.cs:23 Given_UTF16BEBOM_When_ReadingTheContent_Then_WeGetTheDefaultValue, "
         ":40 Given_UTF16BEBOMAndLineBreak_When_ReadingTheContent_Then_WeGetTheDefaultValue",
         "\xFE\xFF" + Utf16Be(u"[SectionName]\r\nTestKey=TestValue\r\n"),
         {Read("SectionName", "TestKey"), Names()},
         {"-", ""}),
        Reads("Utf8MarkHidesTheHeaderOnTheFirstLine",
         "UTF8_Tests.cs:44 Given_AFileWithUTF8BOM_When_ReadingTheContent_Then_TheFirstLineIsBroken",
         "\xEF\xBB\xBF" + kDefaultContent,
         {Read("SectionName", "TestKey"), Read("SectionName2", "TestKey2"), Names()},
         {"-", "TestValue2", "SectionName2"}),
        OnlyInTheDefaultVariant(Reads("ValueLengthIsTakenModulo65536",
         "Limits_Tests.cs:66 Given_AValueOfLength65535..., :78 Given_AValueOfLength65536_When_AccessingIt_Then_"
         "WeGetNothingAndNoError, :90 Given_AValueOfLength65537_When_AccessingIt_Then_WeGetModuloBehavior",
         "[SectionName]\r\nA=" + x65535 + "\r\nB=" + x65535 + "x\r\nC=" + x65535 + "xx\r\n",
         {Read("SectionName", "A"), Read("SectionName", "B"), Read("SectionName", "C")},
         {x65535, "", "x"})),
        Reads("FallbackLosesTrailingSpacesOnly",
         "WhiteSpace_Tests.cs:19 Given_ADefaultValueWithSpaces_When_TheDefaultValueIsReturned_Then_"
         "TrailingSpacesAreStripped, :37 ..._OnlySpacesAreStripped; "
         "Reading_Tests.cs:240 Given_NoIniFile_When_TheContentIsAccessed_Then_WeGetTheDefaultValue",
         std::nullopt,
         {Read("SectionName", "TestKey", "   default   "), Read("SectionName", "TestKey", "\tdefault\t")},
         {"   default", "\tdefault\t"}),
        {"FlushAnswersTrue",
         "profile.c:1231-1232 test_registry_mapping (todo_wine); the WritePrivateProfileStringW page says zero",
         kDefaultContent,
         {FlushAnswer()},
         Always({{"1"}, kDefaultContent})},

        // Open points: the result follows the variant.
        {"BlanksRoundEqualsAndIndent",
         "open: which blanks a write and GetPrivateProfileSection keep",
         "[Video]\r\n  ScreenWidth = 800 \r\nX=1\r\n",
         {Lines("Video"), Write("Video", "ScreenWidth", "1024"), Read("Video", "ScreenWidth")},
         [](const WindowsVariant& v) {
             // The line is `  ScreenWidth = 800 ` with a blank at its end. Trimmed drops the
             // indent, the blanks round '=' and the one at the end; AsTheLineStands keeps them
             // all; the remaining choice keeps the indent alone.
             const std::string entries = v.entries == WindowsEntries::Trimmed           ? "ScreenWidth=800|X=1"
                                         : v.entries == WindowsEntries::AsTheLineStands ? "  ScreenWidth = 800 |X=1"
                                                                                        : "  ScreenWidth=800|X=1";
             // WholeLine builds the line again from key and value, so the indent and the blanks
             // round '=' go. The other choice replaces the value only and keeps `  ScreenWidth =
             // `, though the blank behind the old 800 goes there too. The value reads back as 1024
             // either way.
             return Expected{{entries, "1", "1024"},
                             v.write == WindowsWrite::WholeLine ? "[Video]\r\nScreenWidth=1024\r\nX=1\r\n"
                                                                : "[Video]\r\n  ScreenWidth = 1024\r\nX=1\r\n"};
         }},
        {"RewrittenLineEndingInALineFeed",
         "open: a rewritten key line's lone LF; new lines end in CRLF (every write recorded)",
         "[Video]\nScreenWidth=800\nX=1\n",
         {Write("Video", "ScreenWidth", "1024"), Write("Video", "ScreenHeight", "768")},
         [](const WindowsVariant& v) {
             // The variant decides for the rewritten line alone. X=1 is not written and keeps its
             // line feed, and the new ScreenHeight ends in CRLF under both choices, so the file
             // may end up with mixed line ends.
             const std::string end = v.lineEnd == WindowsLineEnd::Kept ? "\n" : "\r\n";
             return Expected{{"1", "1"}, "[Video]\nScreenWidth=1024" + end + "X=1\nScreenHeight=768\r\n"};
         }},
        {"SameValueWrittenAgain",
         "open: a write of the value the line holds",
         "[Video]\r\nScreenWidth = 800",
         {Write("Video", "ScreenWidth", "800")},
         [](const WindowsVariant& v) {
             // Untouched means that not one byte changes: even the missing line end of the last
             // line is not added.
             if (v.sameValue == WindowsSameValue::Untouched)
                 return Expected{{"1"}, "[Video]\r\nScreenWidth = 800"};
             // Where the write does go through, the last line gains its CRLF although the value is
             // the same, and WholeLine also takes out the blanks round '='.
             return Expected{{"1"}, v.write == WindowsWrite::WholeLine ? "[Video]\r\nScreenWidth=800\r\n"
                                                                       : "[Video]\r\nScreenWidth = 800\r\n"};
         }},
        {"FormFeedAndEndOfFileMark",
         "open: whether form feed and 0x1A are blanks; the new section follows a CRLF as recorded",
         "[Video]\r\nScreenWidth=800\x1A\r\n\f[Audio]\f\r\nVolume=1\r\n\x1A",
         {Read("Video", "ScreenWidth"), Names(), Read("Video", "Volume"), Write("Options", "GameSpeed", "2")},
         [](const WindowsVariant& v) {
             // Taken as blanks, the 0x1A falls off the end of 800 and the form feeds round [Audio]
             // do not keep it from being a header. Volume then belongs to Audio, and reading it in
             // Video gives the fallback. Otherwise that line is no header and Volume is still a
             // key of Video, with the value 1.
             const bool blanks = v.blanks == WindowsBlanks::AlsoFormFeedAndEof;
             // The file comes out the same under both choices, since the write only adds a section
             // at the end. The last line, a lone 0x1A without a line end, first gets its CRLF so
             // that the new header starts on a line of its own.
             return Expected{{blanks ? "800" : "800\x1A", blanks ? "Video|Audio" : "Video", blanks ? "-" : "1", "1"},
                             "[Video]\r\nScreenWidth=800\x1A\r\n\f[Audio]\f\r\nVolume=1\r\n\x1A\r\n[Options]\r\n"
                             "GameSpeed=2\r\n"};
         }},
        {"LineWithoutEquals",
         "open: whether `ScreenWidth` without '=' is the key; profile.c:241-245 lists such a line as an entry",
         "[Video]\r\nScreenWidth\r\nX=1\r\n",
         {Lines("Video"), Read("Video", "ScreenWidth"), Write("Video", "ScreenWidth", "1024")},
         [](const WindowsVariant& v) {
             // Without a key to match, the read gives its fallback and the write adds a new line
             // behind X=1, the last key. Whether the bare line outlives that write is a second
             // open point, so this branch asks looseLines as well.
             if (v.bareKey == WindowsBareKey::NotAKey)
                 return Expected{{"ScreenWidth|X=1", "-", "1"},
                                 v.looseLines == WindowsLooseLines::Kept ? "[Video]\r\nScreenWidth\r\nX=1\r\nScreenWidth=1024\r\n"
                                                                         : "[Video]\r\nX=1\r\nScreenWidth=1024\r\n"};
             // Taken as the key, the bare line reads as an empty value instead of the fallback,
             // and the write replaces it where it stands. No loose line is left, so looseLines has
             // no say here.
             return Expected{{"ScreenWidth|X=1", "", "1"}, "[Video]\r\nScreenWidth=1024\r\nX=1\r\n"};
         }},
        {"NulInALine",
         "open: how a NUL reads; that a write keeps it is recorded (profile.c:1104-1113, todo_wine)",
         "[Video]\r\nName=ab\0cd\r\nScreenWidth=800\r\n"s,
         {Lines("Video"), Read("Video", "Name"), Write("Video", "ScreenWidth", "1024")},
         [](const WindowsVariant& v) {
             // A section's entries come as a list parted by NULs, so a NUL kept inside a line
             // splits it into two entries, `Name=ab` and `cd`. The single value comes back with
             // all five characters. Where a NUL ends the line, both calls stop at `ab`.
             const bool kept = v.nul == WindowsNul::Kept;
             // The expected value needs the s suffix here too, or the five characters would shrink
             // to two and the row would compare the wrong thing. The file keeps its NUL under both
             // choices, since the write changes another line.
             return Expected{{kept ? "Name=ab|cd|ScreenWidth=800" : "Name=ab|ScreenWidth=800", kept ? "ab\0cd"s : "ab",
                              "1"},
                             "[Video]\r\nName=ab\0cd\r\nScreenWidth=1024\r\n"s};
         }},
        {"NamesWithLettersWhoseCapitalIsAscii",
         "open: how letters beyond ASCII fold; ASCII letters' folding is recorded (Casing_Tests.cs:19, :39)",
         "\xFF\xFE" + Utf16Le(u"[V\u0131deo]\r\n\u017FcreenWidth=800\r\n[Video]\r\nScreenWidth=640\r\n"),
         {Read("Video", "ScreenWidth"), Write("VIDEO", "SCREENWIDTH", "1024")},
         [](const WindowsVariant& v) {
             if (v.folding == WindowsFolding::Ascii || v.writtenSection == WindowsWrittenSection::Last)
                 return Expected{{v.folding == WindowsFolding::Ascii ? "640" : "800", "1"},
                                 "\xFF\xFE" + Utf16Le(u"[V\u0131deo]\r\n\u017FcreenWidth=800\r\n[Video]\r\nScreenWidth=1024\r\n")};
             // The wider folding together with a write to the first match. The line keeps the
             // file's own spelling with U+017F although the call gave SCREENWIDTH.
             return Expected{{"800", "1"},
                             "\xFF\xFE" + Utf16Le(u"[V\u0131deo]\r\n\u017FcreenWidth=1024\r\n[Video]\r\nScreenWidth=640\r\n")};
         }},
        {"WriteWhereTwoSectionsShareAName",
         "open: which of two sections of a name a write changes; the readers read the first (Reading_Tests.cs:192)",
         "[Video]\r\nX=1\r\n[video]\r\nY=2\r\n",
         {Write("Video", "ScreenWidth", "1024"), Read("Video", "ScreenWidth")},
         [](const WindowsVariant& v) {
             // The new key goes behind X=1, in the section that the readers use, so the value just
             // written can be read back.
             if (v.writtenSection == WindowsWrittenSection::First)
                 return Expected{{"1", "1024"}, "[Video]\r\nX=1\r\nScreenWidth=1024\r\n[video]\r\nY=2\r\n"};
             // The new key goes behind Y=2 in the second section. Readers look in the first one
             // only, so the write reports success and the read after it still gives the fallback.
             return Expected{{"1", "-"}, "[Video]\r\nX=1\r\n[video]\r\nY=2\r\nScreenWidth=1024\r\n"};
         }},
        {"BlankAndLooseLinesOfTheSectionWritten",
         "open: whether a write keeps blank lines and lines without '=' in its section; before the first header "
         "they stay (Semicolon_Tests.cs:216)",
         "Loose\r\n\r\n[Video]\r\n\r\nFlag\r\nScreenWidth=800\r\n \t\r\n;c\r\n[Audio]\r\n\r\nLoose\r\n",
         {Write("Video", "ScreenWidth", "1024")},
         [](const WindowsVariant& v) {
             // Where loose lines are not kept, the write drops the blank line under [Video], the
             // line of a blank and a tab, and Flag. The comment ;c stays, and so do the blank and
             // loose lines before the first header and in [Audio], because only the section
             // written is affected.
             const bool kept = v.looseLines == WindowsLooseLines::Kept;
             // Where a line without '=' counts as a key, Flag is no loose line and survives even
             // when loose lines are dropped. When they are kept it stays in any case, so only the
             // second result uses this.
             const std::string flag = v.bareKey == WindowsBareKey::IsTheKey ? "Flag\r\n" : "";
             return Expected{{"1"}, kept ? "Loose\r\n\r\n[Video]\r\n\r\nFlag\r\nScreenWidth=1024\r\n \t\r\n;c\r\n[Audio]\r\n\r\nLoose\r\n"
                                         : "Loose\r\n\r\n[Video]\r\n" + flag +
                                               "ScreenWidth=1024\r\n;c\r\n[Audio]\r\n\r\nLoose\r\n"};
         }},
        {"QuotesInSectionEntries",
         "open: whether GetPrivateProfileSection's entries keep a value's quotes; GetPrivateProfileString drops "
         "them (Quotes_Tests.cs:16)",
         "[Video]\r\nName=\"S\"\r\nOther='x\"\r\n",
         {Lines("Video"), Read("Video", "Name")},
         [](const WindowsVariant& v) {
             // Two points meet here: an entry given as the line stands keeps its quotes whatever
             // entryQuotes says. The value of Other opens with one kind of quote and ends with the
             // other, so it is no matching pair and stays whole in every variant, while ReadString
             // gives S without quotes in all of them.
             const bool unquoted = v.entryQuotes == WindowsEntryQuotes::Dropped && v.entries != WindowsEntries::AsTheLineStands;
             return Expected{{unquoted ? "Name=S|Other='x\"" : "Name=\"S\"|Other='x\"", "S"}, "[Video]\r\nName=\"S\"\r\nOther='x\"\r\n"};
         }},
        {"OddLastByteOfAUtf16File",
         "open: a UTF-16 file's odd last byte; UTF16LE_Tests.cs:36 records the file read and written as UTF-16",
         "\xFF\xFE" + Utf16Le(u"[Video]\r\nX=1\r\n") + "x",
         {Lines("Video"), Write("Video", "ScreenWidth", "1024")},
         [](const WindowsVariant& v) {
             // The text without the odd byte, shared by the two choices under which that byte is
             // not read as part of a line.
             const std::string file = "\xFF\xFE" + Utf16Le(u"[Video]\r\nX=1\r\nScreenWidth=1024\r\n");
             switch (v.oddByte) {
             case WindowsOddByte::KeptUnread:
                 // The byte stays the last one of the file, behind the new line, and the entries
                 // do not show it.
                 return Expected{{"X=1", "1"}, file + "x"};
             case WindowsOddByte::Dropped:
                 return Expected{{"X=1", "1"}, file};
             case WindowsOddByte::ReadAsAUnit:
                 // Read as a unit, the byte becomes the letter x: a last line of [Video] without
                 // '=' and without a line end. What the write makes of it hangs on bareKey and
                 // looseLines, so the result is built after the switch.
                 break;
             }
             // `x` read as a line of the section: a key the new one follows, or a loose line.
             return Expected{{"X=1|x", "1"},
                             "\xFF\xFE" + Utf16Le(v.bareKey == WindowsBareKey::IsTheKey
                                                      ? u"[Video]\r\nX=1\r\nx\r\nScreenWidth=1024\r\n"
                                                  : v.looseLines == WindowsLooseLines::Kept
                                                      ? u"[Video]\r\nX=1\r\nScreenWidth=1024\r\nx"
                                                      : u"[Video]\r\nX=1\r\nScreenWidth=1024\r\n")};
         }},
    };
}

// Has no state of its own; it only ties the tests to the parameter type Row.
class WindowsProfileRow : public ::testing::TestWithParam<Row> {};

// Each row is one test, and the loop inside goes through the variants. Files and profile are made
// anew for every variant, so a write under one cannot show in the next.
TEST_P(WindowsProfileRow, DoesWhatWindowsDoes)
{
    const Row& row = GetParam();
    SCOPED_TRACE(row.source);
    // One arm of the choice is a temporary, so the whole expression is a temporary list. The
    // range-based for keeps it alive until the loop ends, and `variant` must not be used beyond
    // that.
    for (const WindowsVariant& variant :
         row.defaultVariantOnly ? std::vector<WindowsVariant>{WindowsVariant{}} : AllWindowsVariants()) {
        SCOPED_TRACE(variant.Name());
        MemoryFiles files;
        // A row without a file leaves the map without an entry. Storing an empty string instead
        // would test an empty file, not a missing one.
        if (row.file)
            files.files[kPath] = *row.file;
        // The profile works on `files` itself and not on a copy: OnDisk and RefuseNext reach it
        // through that object, and the final check reads the result from it. `files` is therefore
        // declared first and outlives the profile.
        WindowsProfile profile(files, variant);
        const std::vector<std::string> answers = Answers(profile, files, row.calls);
        const Expected expected = row.expected(variant);
        EXPECT_EQ(answers, expected.answers);
        const auto file = files.files.find(kPath);
        // Looks the path up with find, because operator[] would add an empty file and hide that
        // none exists. A missing entry becomes nullopt, which equals an expected file that has no
        // value.
        EXPECT_EQ(file == files.files.end() ? std::nullopt : std::optional(file->second), expected.file);
        if (HasFailure())
            return; // one variant's failure tells enough
    }
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores only; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(Windows, WindowsProfileRow, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Four sections and four keys in the first, so that a halved list has a clear length of two in
// both cases.
const std::string kFourSections = "[A]\r\na=1\r\nb=2\r\nc=3\r\nd=4\r\n[B]\r\n[C]\r\n[D]\r\n";

// Each call is one operation of MemoryFiles, and fails as an unreadable file or a refused write
// would; one that falls short halves a list.
TEST(WindowsProfile, EachCallIsOneFileOperationAndFailsAsOne)
{
    MemoryFiles files;
    files.files[kPath] = kFourSections;
    WindowsProfile profile(files);

    // The third argument makes the fault last: all five calls below meet it, while the Inject
    // without it further down hits one operation only.
    files.Inject(1, Fault::Fail, true);
    EXPECT_FALSE(profile.WriteString("A", "a", "9", kPath));
    // The fallback loses its trailing space even when the file cannot be read, so a caller cannot
    // tell this from a key that is missing.
    EXPECT_EQ(profile.ReadString("A", "a", "fallback ", kPath), "fallback");
    EXPECT_TRUE(profile.SectionNames(kPath).empty());
    EXPECT_TRUE(profile.SectionLines("A", kPath).empty());
    profile.Flush(kPath);
    // The refused write ends at its first operation and so counts as one among the five. A write
    // that gets past it goes on to a second, which the Inject(2, ...) below aims at.
    EXPECT_EQ(files.Calls(), 5);
    EXPECT_EQ(files.files[kPath], kFourSections);

    files.Inject(1, Fault::Short, true);
    // Four names become two and four lines become two, with no sign to the caller that something
    // is missing. The count of 2 afterwards shows that Inject starts counting anew.
    EXPECT_EQ(profile.SectionNames(kPath), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(profile.SectionLines("A", kPath), (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_EQ(files.Calls(), 2);

    files.Inject(2, Fault::Fail); // the write's opening of the file
    EXPECT_FALSE(profile.WriteString("A", "a", "9", kPath));
    EXPECT_EQ(files.files[kPath], kFourSections);
    // The fault was spent on the write before, so the same call now succeeds, and the read after
    // it proves that the refused write left nothing behind that stands in the way.
    EXPECT_TRUE(profile.WriteString("A", "a", "9", kPath));
    EXPECT_EQ(profile.ReadString("A", "a", "", kPath), "9");
}

TEST(WindowsProfile, AFullDiskKeepsTheFirstBytesAndReportsSuccess)
{
    MemoryFiles files;
    files.files[kPath] = kFourSections;
    WindowsProfile profile(files);
    // Eleven bytes are `[A]` with its CRLF (5), `a=9` with its CRLF (5) and the single letter b
    // (1). The cut therefore falls inside the line `b=2`, and the sections B, C and D are lost
    // with it.
    profile.CutWritesAt(11);
    // True although most of the file is gone: the answer alone does not tell a caller that the
    // bytes arrived, only reading the file again does.
    EXPECT_TRUE(profile.WriteString("A", "a", "9", kPath));
    EXPECT_EQ(files.files[kPath], "[A]\r\na=9\r\nb");
    profile.CutWritesAt(std::nullopt);
    EXPECT_TRUE(profile.WriteString("B", "e", "5", kPath));
    // The stump `b` has no line end, so it gets a CRLF before anything is added. The cut took [B]
    // away, which is why the write creates the section again at the end.
    EXPECT_EQ(files.files[kPath], "[A]\r\na=9\r\nb\r\n[B]\r\ne=5\r\n");
}

// Which ANSI code page Windows reads a file in is open; the model takes Latin-1. A single-byte
// code page maps each byte to one character and back (1252 as Latin-1), ASCII to itself, and has
// no letter whose capital is ASCII: so a write leaves every byte but the key's line as it was,
// and the save's check, which takes such a file byte by byte and compares the readers' answers in
// their ASCII shape, sees the same whichever it is. (A double-byte code page is not modelled.)
TEST(WindowsProfile, ASingleByteCodePageKeepsEveryByteThroughAWrite)
{
    std::string high;
    // The counter is an int, since an unsigned char can never exceed 0xFF and the loop would not
    // end. It gives the 128 bytes above ASCII.
    for (int b = 0x80; b <= 0xFF; ++b)
        high += static_cast<char>(b);
    // Both tables must bring each of the 128 bytes back unchanged, also those to which 1252
    // assigns no character. A byte lost here would be changed by reading and writing a file.
    EXPECT_EQ(rules::Cp1252Bytes(rules::Cp1252Units(high)), high);
    EXPECT_EQ(rules::Latin1Bytes(rules::Latin1Units(high)), high);
    // The high bytes stand in a comment, a header, a key and a value, and once more in the section
    // that is written, so each kind of line that a write passes over is covered.
    const std::string file = "; " + high + "\r\n[" + high + "]\r\n" + high + "=" + high + "\r\n[Video]\r\nName=" + high +
                             "\r\nScreenWidth=800\r\n";
    for (const WindowsVariant& variant : AllWindowsVariants()) {
        MemoryFiles files;
        files.files[kPath] = file;
        WindowsProfile profile(files, variant);
        EXPECT_TRUE(profile.WriteString("Video", "ScreenWidth", "1024", kPath));
        // The last five characters are `800` and its CRLF; they are cut off and `1024` with a CRLF
        // takes their place. One result fits every variant because the line has no indent, no
        // blanks and no lone line feed for the open points to differ on.
        EXPECT_EQ(files.files[kPath], file.substr(0, file.size() - 5) + "1024\r\n") << variant.Name();
    }
}

// Failure messages identify a variant by its name alone, so two with the same name could not be
// told apart. The set swallows duplicates, and its size then falls short of the list's.
TEST(WindowsProfile, EveryVariantHasANameOfItsOwn)
{
    std::set<std::string> names;
    for (const WindowsVariant& variant : AllWindowsVariants()) {
        EXPECT_EQ(variant.Name().find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"),
                  std::string::npos);
        names.insert(variant.Name());
    }
    EXPECT_EQ(names.size(), AllWindowsVariants().size());
}

// The first seven points crossed in full, first and under the names records keep; then every pair of
// choices of any two points meets in some variant, and each variant beyond the 192 is needed for a
// pair, so none can go without leaving one unmet.
TEST(WindowsProfile, EveryPairOfChoicesMeetsInSomeVariant)
{
    const std::vector<WindowsVariant>& all = AllWindowsVariants();
    // An ASSERT and not an EXPECT, because the loop below indexes the first 192 entries and would
    // run past the end of a shorter list. 192 is 3 times 2 to the sixth: one of the seven points
    // has three choices, the other six have two.
    ASSERT_GT(all.size(), 192u);
    std::set<std::string> full;
    for (std::size_t i = 0; i < 192; ++i) {
        const WindowsVariant& v = all[i];
        // The name has to end with the seventh point's part: points after it add nothing to a name
        // while they stand at their first choice. This keeps the names stable when a new point is
        // added.
        EXPECT_TRUE(v.Name().ends_with(v.nul == WindowsNul::Kept ? "_NulKept" : "_NulEndsLine")) << v.Name();
        // Points count from 0, so 7 is the first one outside the full crossing.
        for (int point = 7; point < WindowsVariant::kPoints; ++point)
            EXPECT_EQ(v.Choice(point), 0) << v.Name();
        full.insert(v.Name());
    }
    // With the later points all at 0, these names can differ only in the first seven. As many
    // different names as there are combinations means that none is missing.
    EXPECT_EQ(full.size(), 192u);
    EXPECT_EQ(all.front().Name(), "WholeLine_Trimmed_EndKept_SameUntouched_BlanksSpTabVt_BareNotKey_NulKept");

    // Each array holds a point, its choice, a second point and its choice; {7, 1, 8, 0} becomes "
    // point 7=1 with 8=0;". Comparing text instead of a count makes a failure show which pairs are
    // unmet.
    const auto unmet = [](const std::vector<std::array<int, 4>>& pairs) {
        std::string shown;
        for (const auto& [p, a, q, b] : pairs)
            shown += " point " + std::to_string(p) + "=" + std::to_string(a) + " with " + std::to_string(q) + "=" +
                     std::to_string(b) + ";";
        return shown;
    };
    EXPECT_EQ(unmet(windows_variants::PairsLacking(all)), "");
    for (std::size_t i = 192; i < all.size(); ++i) {
        // A fresh copy for every round, so that exactly one variant is missing each time. Some
        // pair must then be unmet, or the variant added nothing but running time to every row.
        std::vector<WindowsVariant> without = all;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
        EXPECT_NE(unmet(windows_variants::PairsLacking(without)), "") << all[i].Name() << " meets no pair alone";
    }
    // For information only, nothing is checked here. The subtraction is unsigned and cannot wrap,
    // because the ASSERT above has made sure that there are more than 192.
    std::cout << all.size() << " variants: 192 crossed in full and " << all.size() - 192 << " for the pairs\n";
}

} // namespace
