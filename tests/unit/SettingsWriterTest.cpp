#include "MemoryFiles.h"
#include "SettingsWriter.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using resolution::WriteScreenSize;

namespace {

const std::string kPath = "C:\\Games\\Sun\\sun.ini";
const std::string kFailure = "Unable to write to C:\\Games\\Sun\\sun.ini";

// A player's file in the form the profile writer leaves it, [Video] before other sections.
const std::string kPlayersFile = "[Options]\r\nGameSpeed=2\r\nDifficulty=1\r\n"
                                 "[Video]\r\nAllowHiResModes=yes\r\nScreenWidth=800\r\nScreenHeight=600\r\n"
                                 "[Audio]\r\nSoundVolume=0.300000\r\n";

// What a save raised, if anything.
std::optional<std::string> Save(MemoryFiles& files, ProfileWriter& writer, const char* width = "1600",
                                const char* height = "1024")
{
    try {
        WriteScreenSize(kPath, width, height, writer, files);
        return std::nullopt;
    } catch (const Exception& e) {
        EXPECT_STREQ(e.ClassName(), "Exception");
        return e.Message();
    }
}

// Passes each call on to the platform-like writer, after noting it; `mangle` may then spoil it.
class NotingWriter final : public MemoryProfileWriter {
public:
    using MemoryProfileWriter::MemoryProfileWriter;
    std::vector<std::string> calls;
    std::function<bool(MemoryFiles&, int call, bool result)> mangle;

    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& fileName) override
    {
        calls.push_back(section + "|" + key + "|" + value + "|" + fileName);
        const bool result = MemoryProfileWriter::WriteString(section, key, value, fileName);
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
    EXPECT_EQ(Save(files, writer, "0640", " 400"), std::nullopt);
    EXPECT_EQ(writer.calls, (std::vector<std::string>{"Video|ScreenWidth|0640|" + kPath,
                                                      "Video|ScreenHeight| 400|" + kPath}));
    // The check after writing reads values as a reader does, without the space.
    EXPECT_EQ(files.files[kPath], "[Video]\r\nScreenWidth=0640\r\nScreenHeight= 400\r\n");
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
    MemoryProfileWriter writer(files);
    EXPECT_EQ(Save(files, writer), kFailure);
    EXPECT_TRUE(files.files.empty());
}

// Each file operation of a save fails in turn, outright or reporting success for less than it
// did, once or from then on (a disk that stays full). Afterwards the file is exactly what it was
// or wholly the new one; whatever is not the new one was reported; and a report that does not say
// the earlier bytes could not be put back comes with the file exactly as it was.
TEST(WriteScreenSize, EveryFailingFileOperationLeavesTheOldFileOrTheNewAndIsReported)
{
    for (const bool existed : {true, false}) {
        MemoryFiles clean;
        if (existed)
            clean.files[kPath] = kPlayersFile;
        const auto before = clean.files;
        MemoryProfileWriter cleanWriter(clean);
        ASSERT_EQ(Save(clean, cleanWriter), std::nullopt);
        const auto saved = clean.files;
        const int operations = clean.Calls();
        ASSERT_GT(operations, 8);

        int runs = 0;
        for (const bool persistent : {false, true}) {
            for (const Fault kind : {Fault::Fail, Fault::Short}) {
                for (int at = 1; at <= operations; ++at) {
                    SCOPED_TRACE(testing::Message() << (existed ? "file" : "no file") << ", operation " << at << " of "
                                                    << operations << (kind == Fault::Fail ? " fails" : " falls short")
                                                    << (persistent ? " from then on" : " once"));
                    MemoryFiles files;
                    files.files = before;
                    MemoryProfileWriter writer(files);
                    files.Inject(at, kind, persistent);
                    const std::optional<std::string> error = Save(files, writer);
                    ++runs;
                    if (!error) {
                        EXPECT_EQ(files.files, saved);
                        continue;
                    }
                    ASSERT_EQ(error->rfind(kFailure, 0), 0u) << *error;
                    if (*error == kFailure) {
                        EXPECT_EQ(files.files, before) << "reported as put back";
                    }
                    if (!persistent) {
                        EXPECT_EQ(*error, kFailure) << "one failure leaves the put-back whole";
                    }
                }
            }
        }
        EXPECT_EQ(runs, operations * 4);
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
