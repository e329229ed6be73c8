#include "AllOrNothing.h"
#include "MemoryFiles.h"
#include "WineProfile.h"
#include "WriterAlone.h"
#include "WindowsProfile.h"
#include "SaveCall.h"
#include "SysUtils.h"
#include "TextRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using resolution::WriteScreenSize;

namespace {

const std::string kPath = "C:\\Games\\Sun\\sun.ini";
const std::string kFailure = "Unable to write to C:\\Games\\Sun\\sun.ini";

// A player's file in the form the profile writer leaves it, [Video] before other sections.
const std::string kPlayersFile = "[Options]\r\nGameSpeed=2\r\nDifficulty=1\r\n"
                                 "[Video]\r\nAllowHiResModes=yes\r\nScreenWidth=800\r\nScreenHeight=600\r\n"
                                 "[Audio]\r\nSoundVolume=0.300000\r\n";

// A literal with the NULs inside it.
template <std::size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

// What a save raised, if anything.
std::optional<std::string> Save(MemoryFiles& files, ProfileFunctions& profile, const char* width = "1600",
                                const char* height = "1024")
{
    return SaveAndKeepMessage(kPath, width, height, profile, files);
}

// Passes each write on to the model of the profile functions, after noting it; `mangle` may then
// spoil it.
class NotingWriter final : public WineProfile {
public:
    using WineProfile::WineProfile;
    std::vector<std::string> calls;
    std::function<bool(MemoryFiles&, int call, bool result)> mangle;

    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& fileName) override
    {
        calls.push_back(section + "|" + key + "|" + value + "|" + fileName);
        const bool result = WineProfile::WriteString(section, key, value, fileName);
        return mangle ? mangle(files_, static_cast<int>(calls.size()), result) : result;
    }
};

} // namespace

TEST(WriteScreenSize, WritesWidthThenHeightIntoVideoAndKeepsTheRest)
{
    MemoryFiles files;
    files.files[kPath] = kPlayersFile;
    NotingWriter writer(files);
    EXPECT_EQ(Save(files, writer), std::nullopt);
    EXPECT_EQ(writer.calls, (std::vector<std::string>{"Video|ScreenWidth|1600|" + kPath,
                                                      "Video|ScreenHeight|1024|" + kPath}));
    EXPECT_EQ(files.files[kPath], "[Options]\r\nGameSpeed=2\r\nDifficulty=1\r\n"
                                  "[Video]\r\nAllowHiResModes=yes\r\nScreenWidth=1600\r\nScreenHeight=1024\r\n"
                                  "[Audio]\r\nSoundVolume=0.300000\r\n");
}

TEST(WriteScreenSize, MakesAMissingFileAndGivesTheTextsUnchanged)
{
    MemoryFiles files;
    NotingWriter writer(files);
    EXPECT_EQ(Save(files, writer, "0640", "400"), std::nullopt);
    EXPECT_EQ(writer.calls, (std::vector<std::string>{"Video|ScreenWidth|0640|" + kPath,
                                                      "Video|ScreenHeight|400|" + kPath}));
    EXPECT_EQ(files.files[kPath], "[Video]\r\nScreenWidth=0640\r\nScreenHeight=400\r\n");
}

// Where the functions rewrite the file (Wine), each of their blanks goes from round a header, its
// name, a key and a value, and a line of blanks goes.
TEST(WriteScreenSize, TheRewriteLeavesNoBlankBehind)
{
    MemoryFiles files;
    files.files[kPath] = "\t[\x1AVideo\v]\f\r\n \x1A\r\n\vScreenWidth\x1A=\f800\t\r\n\fGameSpeed \t= 2\x1A\r\n";
    WineProfile profile(files);
    EXPECT_EQ(Save(files, profile), std::nullopt);
    EXPECT_EQ(files.files[kPath], "[Video]\r\nScreenWidth=1600\r\nGameSpeed=2\r\nScreenHeight=1024\r\n");
}

// Writers that fail or report success for what they did not do: the file ends as it was, and the
// error names it. A missing file stays missing.
TEST(WriteScreenSize, AFailedOrFalseWriteLeavesTheFileAsItWasAndIsReported)
{
    const struct {
        const char* what;
        std::function<bool(MemoryFiles&, int, bool)> mangle;
        std::size_t callsMade;
        bool spoilsANewFile;
    } writers[] = {
        {"fails the first key", [](MemoryFiles&, int call, bool ok) { return ok && call != 1; }, 1, true},
        {"fails the second key", [](MemoryFiles&, int call, bool ok) { return ok && call != 2; }, 2, true},
        {"cuts the file short and reports success",
         [](MemoryFiles& files, int, bool ok) {
             files.files[kPath].resize(files.files[kPath].size() / 2);
             return ok;
         },
         2, true},
        {"drops an entry of another section",
         [](MemoryFiles& files, int, bool ok) {
             std::string& bytes = files.files[kPath];
             if (const auto at = bytes.find("Difficulty=1\r\n"); at != std::string::npos)
                 bytes.erase(at, 14);
             return ok;
         },
         2, false},
    };
    for (const auto& bad : writers) {
        for (const bool existed : {true, false}) {
            if (!existed && !bad.spoilsANewFile)
                continue;
            SCOPED_TRACE(std::string(bad.what) + (existed ? "" : ", no file before"));
            MemoryFiles files;
            if (existed)
                files.files[kPath] = kPlayersFile;
            NotingWriter writer(files);
            writer.mangle = bad.mangle;
            EXPECT_EQ(Save(files, writer), kFailure);
            EXPECT_EQ(writer.calls.size(), bad.callsMade) << "a failed width leaves the height untried";
            if (existed)
                EXPECT_EQ(files.files[kPath], kPlayersFile);
            else
                EXPECT_EQ(files.files.count(kPath), 0u);
        }
    }
}

TEST(WriteScreenSize, AFileThatCannotBeReadIsNotWritten)
{
    MemoryFiles files;
    files.files[kPath] = kPlayersFile;
    NotingWriter writer(files);
    files.Inject(1, Fault::Fail); // opening it to keep its bytes
    EXPECT_EQ(Save(files, writer), kFailure);
    EXPECT_TRUE(writer.calls.empty());
}

TEST(WriteScreenSize, AMissingFolderIsReportedAndLeftMissing)
{
    MemoryFiles files;
    files.folders.clear();
    WineProfile profile(files);
    EXPECT_EQ(Save(files, profile), kFailure);
    EXPECT_TRUE(files.files.empty());
}

// Each file operation of a save fails in turn, outright or reporting success for less than it
// did, once or from then on (a disk that stays full). Afterwards the file is exactly what it was
// or wholly the new one; whatever is not the new one was reported; and a report that does not say
// the earlier bytes could not be put back comes with the file exactly as it was.
TEST(WriteScreenSize, EveryFailingFileOperationLeavesTheOldFileOrTheNewAndIsReported)
{
    const std::optional<std::string> starts[] = {kPlayersFile, "[Video]\rScreenWidth=800\r[Audio]\rVolume=1\r",
                                                 std::nullopt};
    for (const std::optional<std::string>& start : starts) {
        const bool existed = start.has_value();
        MemoryFiles clean;
        if (existed)
            clean.files[kPath] = *start;
        const auto before = clean.files;
        WineProfile cleanProfile(clean);
        ASSERT_EQ(Save(clean, cleanProfile), std::nullopt);
        const auto saved = clean.files;
        const int operations = clean.Calls();
        ASSERT_GT(operations, 8);

        for (const bool persistent : {false, true}) {
            for (const Fault kind : {Fault::Fail, Fault::Short}) {
                for (int at = 1; at <= operations; ++at) {
                    SCOPED_TRACE(testing::Message() << (existed ? *start : "no file") << ", operation " << at << " of "
                                                    << operations << (kind == Fault::Fail ? " fails" : " falls short")
                                                    << (persistent ? " from then on" : " once"));
                    MemoryFiles files;
                    files.files = before;
                    WineProfile profile(files);
                    files.Inject(at, kind, persistent);
                    const std::optional<std::string> error = Save(files, profile);
                    if (!error)
                        EXPECT_EQ(files.files, saved) << "reported as saved";
                    else // one failure leaves the put-back whole
                        EXPECT_EQ(RefusalBroken(*error, kPath, existed, files.files == before, persistent), "");
                }
            }
        }
    }
}

TEST(WriteScreenSize, ReportsWhenTheEarlierBytesCannotBePutBack)
{
    // The file is cut short, and from the put-back's write on the disk refuses every write.
    MemoryFiles files;
    files.files[kPath] = kPlayersFile;
    NotingWriter writer(files);
    writer.mangle = [](MemoryFiles& f, int call, bool ok) {
        if (call == 2) {
            f.files[kPath].resize(10);
            f.Inject(1, Fault::Fail, true);
        }
        return ok;
    };
    EXPECT_EQ(Save(files, writer), kFailure + ". What it held before could not be put back");

    MemoryFiles fresh;
    NotingWriter freshWriter(fresh);
    freshWriter.mangle = [](MemoryFiles& f, int call, bool ok) {
        if (call == 2)
            f.Inject(1, Fault::Fail, true);
        return ok && call != 2;
    };
    EXPECT_EQ(Save(fresh, freshWriter), kFailure + ". The part written could not be removed");
}

// A writer that reports success for a file that lost something, seen or unseen by a reader: the
// save is refused and every byte is kept.
TEST(WriteScreenSize, ALossIsRefusedWhetherAReaderSeesItOrNot)
{
    const auto cutAfter = [](std::string_view mark) {
        return [mark = std::string(mark)](MemoryFiles& files, int call, bool ok) {
            std::string& bytes = files.files[kPath];
            if (call == 2)
                bytes.resize(bytes.rfind(mark));
            return ok;
        };
    };
    const struct {
        const char* what;
        std::string bytes;
        std::function<bool(MemoryFiles&, int, bool)> mangle;
    } damages[] = {
        {"a carriage-return file cut short", "[Video]\rScreenWidth=800\r[Options]\rGameSpeed=2\r[Audio]\rVolume=1\r",
         cutAfter("[Audio]")},
        {"a trailing comment lost", kPlayersFile + "; keep me\r\n", cutAfter("; keep me")},
        {"every line kept, but in another section", kPlayersFile,
         [](MemoryFiles& files, int, bool ok) {
             std::string& bytes = files.files[kPath];
             bytes.replace(bytes.find("[Options]"), 9, "[Audio]");
             bytes.replace(bytes.rfind("[Audio]"), 7, "[Options]");
             return ok;
         }},
        {"a section hidden behind one of its name lost",
         "[Video]\r\nScreenWidth=800\r\n[video]\r\nScreenWidth=640\r\nWindowed=1\r\n", cutAfter("Windowed")},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        MemoryFiles files;
        files.files[kPath] = damage.bytes;
        NotingWriter writer(files);
        writer.mangle = damage.mangle;
        EXPECT_EQ(Save(files, writer), kFailure);
        EXPECT_EQ(files.files[kPath], damage.bytes);
    }
}

// Anything raised after the first write, running out of memory included, puts the file back and
// is reported as a failed save, never left to escape with the file half written.
TEST(WriteScreenSize, WhateverIsRaisedAfterAWriteTheFileIsPutBack)
{
    MemoryFiles files;
    files.files[kPath] = kPlayersFile;
    NotingWriter writer(files);
    writer.mangle = [](MemoryFiles&, int call, bool ok) {
        if (call == 1)
            throw std::bad_alloc();
        return ok;
    };
    EXPECT_EQ(Save(files, writer), kFailure);
    EXPECT_EQ(files.files[kPath], kPlayersFile);
}

// Entries the reader gave before, in any section, that a rewrite loses while every line the rules
// keep is still there: the save is refused and every byte kept.
TEST(WriteScreenSize, AnEntryTheReaderGaveThatTheRewriteLosesIsRefused)
{
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        // "I \0ntro" is read as "I "; rewritten as "[I ]", it is read as "I" and found behind [i].
        {"a section that comes to be found behind another of its name",
         Bytes("[i]\r\n[I \0ntro]\r\nSoundVolume=bazc\r\n[Video]\r\nScreenWidth=800\r\n")},
        // Keys that start with a NUL are given as "=1" and "=2"; rewritten as empty keys, the
        // second one goes.
        {"an entry dropped after a key a NUL made empty",
         Bytes("[Options]\r\n\0a=1\r\n\0c=2\r\n[Video]\r\nScreenWidth=800\r\n")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        MemoryFiles files;
        files.files[kPath] = row.bytes;
        WineProfile profile(files);
        EXPECT_EQ(Save(files, profile), kFailure);
        EXPECT_EQ(files.files[kPath], row.bytes);
    }
}

// The shapes of file that players' machines hold, and those a player's hand gives [Video]. Each
// row runs alone by its name, e.g. --gtest_filter='WriteScreenSizeShapes*/IndentedKeys'.
namespace {

// The models a shape is saved through: Wine's, which rewrites the file, and Windows', which edits
// it in place.
enum class Roads { Both, WineOnly, WindowsOnly };

struct Shape {
    const char* name; // letters and digits, to name the test
    std::string bytes;
    Roads roads = Roads::Both;
    // The Windows variants whose writer alone loses something of this shape: there the save is
    // refused with every byte kept.
    bool (*lossIn)(const WindowsVariant&) = [](const WindowsVariant&) { return false; };
};

bool DropsLooseLines(const WindowsVariant& v) { return v.looseLines == WindowsLooseLines::DroppedFromTheSectionWritten; }

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

const Shape kShapes[] = {
    {"APlayersFile", kPlayersFile},
    {"DosEndOfFileMarkAtTheEnd", kPlayersFile + "\x1A"},
    {"FormFeedLineBetweenSections", "[Options]\r\nGameSpeed=2\r\n\f\r\n[Video]\r\nScreenWidth=800\r\n"},
    {"CarriageReturnLineEnds", "[Options]\rGameSpeed=2\r[Video]\rScreenWidth=800\rScreenHeight=600\r"},
    {"CarriageReturnLineEndsVideoFirst", "[Video]\rScreenWidth=800\rScreenHeight=600\r[Audio]\rVolume=1\r"},
    {"SpacesInsideTheBracketsOfVideo", "[ Video ]\r\nScreenWidth=800\r\n[Audio]\r\nVolume=1\r\n"},
    {"TabsRoundEquals", "[Video]\r\nScreenWidth\t=\t800\r\nAllowHiResModes\t=\tyes\r\n"},
    {"Utf8MarkThenABlankLine", "\xEF\xBB\xBF\r\n[Video]\r\nScreenWidth=800\r\nName=S\xC5\xABn\r\n"},
    {"Utf16Le", Bytes("\xFF\xFE[\0V\0i\0d\0e\0o\0]\0\r\0\n\0X\0=\0\x6B\x01\r\0\n\0")},
    // Windows reads big-endian UTF-16 as ANSI.
    {"Utf16Be", Bytes("\xFE\xFF\0[\0V\0i\0d\0e\0o\0]\0\r\0\n\0X\0=\x01\x6B\0\r\0\n"), Roads::WineOnly},
    {"NulInsideAValue", Bytes("[Video]\r\nScreenWidth=800\r\nName=ab\0cd\r\n[Audio]\r\nVolume=1\r\n")},
    {"LineHoldingOnlyANul", Bytes("[Video]\r\nScreenWidth=800\r\n\0\r\n[Audio]\r\nVolume=1\r\n"), Roads::Both,
     DropsLooseLines},
    {"SectionWithoutAName", "[Options]\r\nGameSpeed=2\r\n[]\r\nOrphan=1\r\n[Video]\r\nScreenWidth=800\r\n"},
    // Where the write goes to the later one, the readers read the old value.
    {"TwoVideoSections", "[Video]\r\nScreenWidth=800\r\n[Audio]\r\nVolume=1\r\n[video]\r\nScreenWidth=640\r\n",
     Roads::Both, [](const WindowsVariant& v) { return v.writtenSection == WindowsWrittenSection::Last; }},
    {"CommentsAndLinesWithoutEquals", "; comment\r\nno section\r\n[Video]\r\n;ScreenWidth=1\r\nFlag\r\n", Roads::Both,
     [](const WindowsVariant& v) { return DropsLooseLines(v) && v.bareKey == WindowsBareKey::NotAKey; }},
    {"KeysWithEmptyNames", "[Video]\r\n=a\r\n=b\r\nScreenWidth=800\r\n"},
    {"Latin1NameInAFileWithAUtf8Mark",
     "\xEF\xBB\xBF[MultiPlayer]\r\nHandle=Ren\xE9\x92s \xED\xA0\x80\xF4\x90\x80\x80\r\n[Video]\r\nScreenWidth=800\r\n"},
    {"BlankBeforeANul", Bytes("[Video]\r\nScreenWidth=800\r\n[Old]\r\n; comment \0\0\r\nOld=1 \0\r\n")},
    {"KeyOfTheTwoWhoseNameEndsInBlanksBeforeANul", Bytes("[Video]\r\n\tScreenHeight\t\v \0=\r\nX=1\r\n")},
    // How Windows reads the last byte of a UTF-16 file of odd length is recorded nowhere.
    {"Utf16OfAnOddNumberOfBytes", Bytes("\xFF\xFE[\0V\0i\0d\0e\0o\0]\0\r\0\n\0X\0=\0\x31\0\n"), Roads::WineOnly},
    // By a player's hand: shapes Windows' writer may keep as they stand.
    {"BlanksRoundEqualsByHand", "[Video]\r\nScreenWidth = 800\r\nScreenHeight =600\r\nAllow= yes\r\n",
     Roads::WindowsOnly},
    {"TabsRoundEqualsByHand", "[Video]\r\nScreenWidth\t=\t800\r\nScreenHeight\t= 600\r\n", Roads::WindowsOnly},
    {"IndentedKeys", "[Video]\r\n  ScreenWidth=800\r\n\tScreenHeight=600\r\n  Allow=yes\r\n", Roads::WindowsOnly},
    {"Utf8MarkBeforeVideo", "\xEF\xBB\xBF[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n", Roads::WindowsOnly},
    {"QuotedValues", "[Video]\r\nScreenWidth=\"800\"\r\nName=\"S\"\r\n", Roads::WindowsOnly},
    {"CommentAfterTheLastKey", "[Video]\r\nScreenWidth=800\r\n; the end\r\n[Audio]\r\nV=1\r\n", Roads::WindowsOnly},
    {"NoLineEndAtTheEnd", "[Video]\r\nScreenWidth = 800", Roads::WindowsOnly},
    // A blank line in [Video] is nothing the readers read, whether the write keeps it or not.
    {"BlankLinesInVideo", "[Video]\r\n\r\nScreenWidth=800\r\n \t\r\n\r\nAllow=yes\r\n[Audio]\r\nV=1\r\n",
     Roads::WindowsOnly},
    // Where form feed and 0x1A are not blanks, the reader gives the line in [Video] as an entry,
    // which a writer that drops lines without '=' loses; where they are, it is a blank line.
    {"LineOfFormFeedAndEndOfFileMarksInVideo", "[ \t]\r\n[Video]\r\n\v\f\x1A\r\nScreenWidth=800\r\n", Roads::WindowsOnly,
     [](const WindowsVariant& v) { return DropsLooseLines(v) && v.blanks == WindowsBlanks::SpaceTabVt; }},
    // Letters whose capital is ASCII: where Windows folds them, `V\u0131deo` is the first Video.
    {"VideoSpelledWithADotlessI",
     Bytes("\xFF\xFE[\0V\0\x31\x01" "d\0e\0o\0]\0\r\0\n\0X\0=\0\x31\0\r\0\n\0"
           "[\0V\0i\0d\0e\0o\0]\0\r\0\n\0S\0c\0r\0e\0e\0n\0W\0i\0d\0t\0h\0=\0\x38\0\x30\0\x30\0\r\0\n\0"),
     Roads::WindowsOnly, // written to the later one, the values are not read
     [](const WindowsVariant& v) {
         return v.folding == WindowsFolding::Capitals && v.writtenSection == WindowsWrittenSection::Last;
     }},
    // An odd last byte that is text: where Windows drops it, a line is lost.
    {"Utf16OfAnOddNumberOfBytesEndingInText",
     Bytes("\xFF\xFE[\0V\0i\0d\0e\0o\0]\0\r\0\n\0X\0=\0\x31\0\r\0\n\0x"), Roads::WindowsOnly,
     [](const WindowsVariant& v) {
         return v.oddByte == WindowsOddByte::Dropped ||
                (v.oddByte == WindowsOddByte::ReadAsAUnit && DropsLooseLines(v) && v.bareKey == WindowsBareKey::NotAKey);
     }},
    {"Utf16OfAnOddNumberOfBytesEndingInALineEnd",
     Bytes("\xFF\xFE[\0V\0i\0d\0e\0o\0]\0\r\0\n\0X\0=\0\x31\0\r\0\n"), Roads::WindowsOnly},
    {"LaterDuplicateOfEachKey",
     "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\nScreenWidth=1600\r\nScreenHeight=1024\r\n",
     Roads::WindowsOnly},
};

std::vector<Shape> ShapesOn(Roads road)
{
    std::vector<Shape> on;
    std::copy_if(std::begin(kShapes), std::end(kShapes), std::back_inserter(on),
                 [&](const Shape& shape) { return shape.roads == Roads::Both || shape.roads == road; });
    return on;
}

std::string ShapeName(const testing::TestParamInfo<Shape>& info) { return info.param.name; }

std::string SavedByTheProfileFunctionsAlone(const std::string& bytes, bool readsUtf8Mark)
{
    MemoryFiles files;
    files.files[kPath] = bytes;
    WineProfile profile(files, readsUtf8Mark);
    SaveByTheWriterAlone(profile, files, kPath, "1600", "1024");
    return files.files[kPath];
}

std::string SavedByWindowsAlone(const std::string& bytes, WindowsVariant variant, std::optional<std::size_t> cut = {})
{
    MemoryFiles files;
    files.files[kPath] = bytes;
    WindowsProfile writer(files, variant);
    writer.CutWritesAt(cut);
    SaveByTheWriterAlone(writer, files, kPath, "1600", "1024");
    return files.files[kPath];
}

// Saved where the profile functions rewrite the whole file (Wine).
class WriteScreenSizeShapesRewritten : public testing::TestWithParam<Shape> {};
// Saved where they edit it in place (Windows), in every way the records leave open.
class WriteScreenSizeShapesInPlace : public testing::TestWithParam<Shape> {};

} // namespace

// No good save is refused: whatever the profile functions make of a file, when they read both new
// values and all they read before, the save leaves exactly that.
TEST_P(WriteScreenSizeShapesRewritten, IsSavedAsTheProfileFunctionsSaveIt)
{
    const std::string& bytes = GetParam().bytes;
    for (const bool readsUtf8Mark : {true, false}) {
        SCOPED_TRACE(readsUtf8Mark ? "UTF-8 mark read" : "UTF-8 mark not read");
        MemoryFiles files;
        files.files[kPath] = bytes;
        WineProfile profile(files, readsUtf8Mark);
        EXPECT_EQ(Save(files, profile), std::nullopt);
        EXPECT_EQ(files.files[kPath], SavedByTheProfileFunctionsAlone(bytes, readsUtf8Mark));
        EXPECT_EQ(profile.ReadString("Video", "ScreenWidth", "", kPath), "1600");
        EXPECT_EQ(profile.ReadString("Video", "ScreenHeight", "", kPath), "1024");
    }
}

// A save of values the file already holds, both or one: the profile functions write nothing for a
// value already set, so the file is rewritten once or not at all, and the save is judged so.
TEST_P(WriteScreenSizeShapesRewritten, ReSavesOfOneValueOrBothAreSavedAsTheProfileFunctionsSaveThem)
{
    const std::string& bytes = GetParam().bytes;
    for (const auto& [width, height] : {std::pair{"800", "600"}, std::pair{"800", "1200"}, std::pair{"1600", "600"}}) {
        SCOPED_TRACE(std::string("saved at ") + width + "x" + height);
        MemoryFiles alone;
        alone.files[kPath] = bytes;
        WineProfile writer(alone);
        writer.WriteString("Video", "ScreenWidth", width, kPath);
        writer.WriteString("Video", "ScreenHeight", height, kPath);
        MemoryFiles files;
        files.files[kPath] = bytes;
        WineProfile profile(files);
        EXPECT_EQ(Save(files, profile, width, height), std::nullopt);
        EXPECT_EQ(files.files[kPath], alone.files[kPath]);
    }
}

INSTANTIATE_TEST_SUITE_P(, WriteScreenSizeShapesRewritten, testing::ValuesIn(ShapesOn(Roads::WineOnly)), ShapeName);

// No save of any shape is refused, the hand-edited ones included, but where Windows' writer
// itself loses something.
TEST_P(WriteScreenSizeShapesInPlace, IsSavedAsWindowsSavesItInEveryVariant)
{
    const std::string& bytes = GetParam().bytes;
    for (const WindowsVariant& variant : AllWindowsVariants()) {
        SCOPED_TRACE(variant.Name());
        MemoryFiles files;
        files.files[kPath] = bytes;
        WindowsProfile profile(files, variant);
        const bool loss = GetParam().lossIn(variant);
        EXPECT_EQ(Save(files, profile), loss ? std::optional(kFailure) : std::nullopt);
        EXPECT_EQ(files.files[kPath], loss ? bytes : SavedByWindowsAlone(bytes, variant));
    }
}

// Another section's own line of a key last, and a full disk that cuts into it or before: a cut
// that takes any line, that ScreenWidth included, is refused with every byte kept.
TEST_P(WriteScreenSizeShapesInPlace, ACutIsRefusedWithEveryByteKeptInEveryVariant)
{
    const std::string& bytes = GetParam().bytes;
    const std::string withOld = bytes + (bytes.back() == '\n' ? "" : "\r\n") + "[Old]\r\nScreenWidth=640\r\n";
    for (const WindowsVariant& variant : AllWindowsVariants()) {
        SCOPED_TRACE(variant.Name());
        const std::size_t whole = SavedByWindowsAlone(withOld, variant).size();
        for (const std::size_t cut : {std::size_t{0}, whole / 2, whole - 6}) {
            MemoryFiles cutFiles;
            cutFiles.files[kPath] = withOld;
            WindowsProfile cutting(cutFiles, variant);
            cutting.CutWritesAt(cut);
            EXPECT_EQ(Save(cutFiles, cutting), kFailure) << "cut at " << cut;
            EXPECT_EQ(cutFiles.files[kPath], withOld) << "cut at " << cut;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, WriteScreenSizeShapesInPlace, testing::ValuesIn(ShapesOn(Roads::WindowsOnly)), ShapeName);

// The values already set in the first [Video]: where the write goes to the later one, it changes
// a line there that no reader reads, its own, and loses nothing.
TEST(WriteScreenSize, AReSaveWrittenToTheLaterOfTwoVideoSectionsIsSavedInEveryVariant)
{
    const std::string bytes = "[Video]\r\nScreenWidth=1600\r\nScreenHeight=1024\r\n[video]\r\nScreenWidth = 640\r\nX=1\r\n";
    for (const WindowsVariant& variant : AllWindowsVariants()) {
        SCOPED_TRACE(variant.Name());
        MemoryFiles files;
        files.files[kPath] = bytes;
        WindowsProfile profile(files, variant);
        EXPECT_EQ(Save(files, profile), std::nullopt);
        EXPECT_EQ(files.files[kPath], SavedByWindowsAlone(bytes, variant));
    }
}

// Where Windows folds `\u0131` to `I`, the writes go to `[V\u0131deo]`, and a full disk can cut the
// last line of the `[Video]` after it, a line the writes never touched; where it folds ASCII
// letters alone, the cut falls into a new value. Either way a line is lost: refused, every byte
// kept.
TEST(WriteScreenSize, ACutIntoAVideoSectionTheWritesMayNotHaveReachedIsRefusedInEveryVariant)
{
    const std::string bytes = "\xFF\xFE" + rules::Utf16Bytes(u"[V\u0131deo]\r\nX=1\r\n[Video]\r\nScreenWidth=800\r\n"
                                                           u"ScreenHeight=600\r\n");
    for (const WindowsVariant& variant : AllWindowsVariants()) {
        SCOPED_TRACE(variant.Name());
        const std::size_t whole = SavedByWindowsAlone(bytes, variant).size();
        for (const std::size_t tail : {8u, 36u}) { // the last two characters and the line end; the whole line
            MemoryFiles files;
            files.files[kPath] = bytes;
            WindowsProfile cutting(files, variant);
            cutting.CutWritesAt(whole - tail);
            EXPECT_EQ(Save(files, cutting), kFailure) << "cut " << tail << " bytes short";
            EXPECT_EQ(files.files[kPath], bytes) << "cut " << tail << " bytes short";
        }
    }
}

// Windows' profile functions as the model has them, but for the open points the model takes one
// way that no save can meet: each name the save gives its readers and writer is noted, and a
// section's entries may be cut where Microsoft's page says a section ends (32,767 characters).
class NotingWindows final : public WindowsProfile {
public:
    using WindowsProfile::WindowsProfile;
    std::vector<std::string> given;
    std::optional<std::size_t> sectionLimit;

    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& fileName) override
    {
        given.insert(given.end(), {section, key});
        return WindowsProfile::WriteString(section, key, value, fileName);
    }
    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback,
                           const std::string& fileName) override
    {
        given.insert(given.end(), {section, key});
        return WindowsProfile::ReadString(section, key, fallback, fileName);
    }
    std::vector<std::string> SectionLines(const std::string& section, const std::string& fileName) override
    {
        given.push_back(section);
        std::vector<std::string> entries = WindowsProfile::SectionLines(section, fileName);
        std::size_t room = sectionLimit.value_or(SIZE_MAX);
        for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
            if (entry->size() + 1 > room) { // each entry and its NUL, as the buffer holds them
                entry->resize(room);
                entries.erase(entry + (room > 0), entries.end());
                break;
            }
            room -= entry->size() + 1;
        }
        return entries;
    }
};

// Whether Windows trims spaces round a key given to a reader is open; the save gives every name
// without them, so it cannot meet that point.
TEST(WriteScreenSize, GivesEveryNameWithoutSpacesRoundIt)
{
    MemoryFiles files;
    files.files[kPath] = kPlayersFile;
    NotingWindows profile(files);
    EXPECT_EQ(Save(files, profile), std::nullopt);
    ASSERT_FALSE(profile.given.empty());
    for (const std::string& name : profile.given)
        EXPECT_TRUE(!name.empty() && name.front() != ' ' && name.back() != ' ') << "\"" << name << "\"";
}

// Whether Windows gives more of a section than 32,767 characters is open. The save reads every line
// from the file's bytes, and the section's entries only to find one lost: a reader that gives
// fewer can hide no loss, and at most makes a good save refused. A [Video] of 40,000 characters,
// saved with room and cut short, in every variant, with the reader limited and not.
TEST(WriteScreenSize, ASectionLongerThanTheReaderGivesHidesNoLoss)
{
    std::string video = "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n";
    for (int i = 0; video.size() < 40000; ++i)
        video += "Key" + std::to_string(i) + "=" + std::string(30, 'v') + "\r\n";
    const std::string bytes = video + "Last=1\r\n";
    for (const WindowsVariant& variant : AllWindowsVariants()) {
        SCOPED_TRACE(variant.Name());
        for (const std::optional<std::size_t> limit : {std::optional<std::size_t>(), std::optional<std::size_t>(32767)}) {
            for (const bool cut : {false, true}) {
                MemoryFiles files;
                files.files[kPath] = bytes;
                NotingWindows profile(files, variant);
                profile.sectionLimit = limit;
                const std::string alone = SavedByWindowsAlone(bytes, variant);
                if (cut)
                    profile.CutWritesAt(alone.size() - 5); // into "Last=1", the last line
                const std::optional<std::string> error = Save(files, profile);
                if (cut || error) {
                    EXPECT_EQ(error, kFailure) << (limit ? "limited" : "whole") << (cut ? ", cut" : "");
                    EXPECT_EQ(files.files[kPath], bytes) << (limit ? "limited" : "whole") << (cut ? ", cut" : "");
                } else {
                    EXPECT_EQ(files.files[kPath], alone) << (limit ? "limited" : "whole");
                }
                EXPECT_TRUE(limit || cut || !error) << "a good save refused with the whole section read";
            }
        }
    }
}
