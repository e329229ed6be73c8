// The settings writer against the system's real profile writer, on real files.
#include "FileAge.h"
#include "Files.h"
#include "IniFiles.h"
#include "KernelHandles.h"
#include "SaveCall.h"
#include "SettingsWriter.h"
#include "SmallDisk.h"
#include "SysUtils.h"
#include "TextRules.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using resolution::WriteScreenSize;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The same for a UTF-8 path of any letters.
std::string ReadFileW(const std::string& path)
{
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(SystemFileSystem(), path, bytes), ReadResult::Read) << path;
    return bytes;
}

void WriteFileW(const std::string& path, const std::string& bytes)
{
    EXPECT_TRUE(WriteWholeFile(SystemFileSystem(), path, bytes)) << path;
}

// What the game reads: the lines with their ends, blank lines and the blanks round '=' taken away,
// by the profile functions' own blanks. (Windows edits the file in place; Wine rewrites it
// without blank lines and such blanks.)
std::vector<std::string> GameView(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = rules::WineTrimmed<char>(line);
        const auto equals = line.find('=');
        if (equals != std::string::npos && line[0] != ';')
            line = rules::WineTrimmed<char>(std::string_view(line).substr(0, equals)) + "=" +
                   rules::WineTrimmed<char>(std::string_view(line).substr(equals + 1));
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// Names of the entries of a folder, to see that a failed save left the file system alone.
std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const UniqueSearch search = Owned<UniqueSearch>(FindFirstFileA((folder + "\\*").c_str(), &found));
    if (!search)
        return names;
    do {
        names.push_back(found.cFileName + std::string(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? "/" : ""));
    } while (FindNextFileA(search.Get(), &found));
    return names;
}

class ProfileWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "tolvimar-unit-" + std::to_string(GetCurrentProcessId()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        CreateDirectoryA(folder_.c_str(), nullptr);
        settings_ = folder_ + "\\sun.ini";
    }

    void TearDown() override
    {
        DeleteFileA(settings_.c_str());
        RemoveDirectoryA(settings_.c_str());
        RemoveDirectoryA(folder_.c_str());
    }

    std::string folder_;
    std::string settings_;
};

const char kPlayersFile[] =
    "; Tiberian Sun settings\r\n"
    "[Intro]\r\nPlay=no\r\n\r\n"
    "[Options]\r\nGameSpeed=2\r\nDifficulty=1\r\nScrollRate=3\r\n\r\n"
    "[Video]\r\nAllowHiResModes=yes\r\nScreenWidth=640\r\nScreenHeight=480\r\nStretchMovies=no\r\n"
    "VideoBackBuffer=no\r\n\r\n"
    "[MultiPlayer]\r\nHandle=Kane\r\n\r\n"
    "[Audio]\r\nSoundVolume=0.300000\r\n";

} // namespace

TEST_F(ProfileWriterTest, PlayersFileKeepsEverythingButTheTwoValues)
{
    WriteFile(settings_, kPlayersFile);
    WriteScreenSize(settings_, "1600", "1024", SystemProfileFunctions(), SystemFileSystem());

    std::string expected = kPlayersFile;
    expected.replace(expected.find("ScreenWidth=640"), 15, "ScreenWidth=1600");
    expected.replace(expected.find("ScreenHeight=480"), 16, "ScreenHeight=1024");
    EXPECT_EQ(GameView(ReadFile(settings_)), GameView(expected));
}

TEST_F(ProfileWriterTest, KeyInOtherLetterCaseIsUpdatedInPlace)
{
    WriteFile(settings_, "[video]\r\nscreenwidth=640\r\nSCREENHEIGHT=400\r\nAllowHiResModes=yes\r\n");
    WriteScreenSize(settings_, "1280", "960", SystemProfileFunctions(), SystemFileSystem());
    EXPECT_EQ(GameView(ReadFile(settings_)),
              (std::vector<std::string>{"[video]", "screenwidth=1280", "SCREENHEIGHT=960", "AllowHiResModes=yes"}));
}

TEST_F(ProfileWriterTest, MissingFileOrSectionIsMade)
{
    WriteScreenSize(settings_, "800", "600", SystemProfileFunctions(), SystemFileSystem());
    EXPECT_EQ(GameView(ReadFile(settings_)), (std::vector<std::string>{"[Video]", "ScreenWidth=800", "ScreenHeight=600"}));

    WriteFile(settings_, "[Options]\r\nGameSpeed=2\r\n");
    WriteScreenSize(settings_, "640", "400", SystemProfileFunctions(), SystemFileSystem());
    EXPECT_EQ(GameView(ReadFile(settings_)), (std::vector<std::string>{"[Options]", "GameSpeed=2", "[Video]",
                                                                         "ScreenWidth=640", "ScreenHeight=400"}));
}

TEST_F(ProfileWriterTest, FailedWriteNamesThePathAndChangesNothing)
{
    // A folder in the file's place, a folder that does not exist, and a file without write
    // permission (the suite runs as an ordinary user, as players do: root writes it anyway).
    CreateDirectoryA(settings_.c_str(), nullptr);
    const std::string missing = folder_ + "\\no such folder\\sun.ini";
    const std::string readOnly = folder_ + "\\read-only.ini";
    WriteFile(readOnly, kPlayersFile);
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    for (const std::string& path : {settings_, missing, readOnly}) {
        const auto before = Listing(folder_);
        EXPECT_EQ(SaveAndKeepMessage(path, "1024", "768", SystemProfileFunctions(), SystemFileSystem()),
                  "Unable to write to " + path);
        EXPECT_EQ(Listing(folder_), before);
        EXPECT_TRUE(Listing(settings_).size() == 2u) << "the folder named sun.ini stays empty";
    }
    EXPECT_EQ(ReadFile(readOnly), kPlayersFile);
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(readOnly.c_str());
}

// Files of the shapes players have, saved the way the program always saved (two calls of the
// ANSI profile function) and the way it saves now: the bytes must be the same.
TEST_F(ProfileWriterTest, SavesThatWorkedBeforeWriteTheSameBytes)
{
    const std::string shapes[] = {
        kPlayersFile,
        "",
        "[Options]\r\nGameSpeed=2\r\n",
        "[video]\r\nscreenwidth = 640\r\n  SCREENHEIGHT=400  \r\n\r\n\r\n[Audio]\nSoundVolume=0.3",
        "; comment\r\nno section line\r\n[Video]\r\nScreenWidth\r\n=odd\r\n[Video]\r\nScreenHeight=1\r\n",
        "[Options]\r\nGameSpeed=2\r\nGameSpeed=3\r\n[Options]\r\nScrollRate=1\r\n[Video]\r\nScreenWidth=800\r\n",
        "\xEF\xBB\xBF[Video]\r\nScreenWidth=800\r\nName=S\xC5\xABn\r\n",
        std::string("\xFF\xFE[\0V\0i\0d\0e\0o\0]\0\r\0\n\0X\0=\0\x6B\x01\r\0\n\0", 30),
        "[Video] trailing\r\n[Broken\r\nScreenWidth=800",
        std::string(kPlayersFile) + "\x1A",
        "[Options]\r\nGameSpeed=2\r\n\f\r\n[Video]\r\nScreenWidth=800\r\n",
        "[Options]\rGameSpeed=2\r[Video]\rScreenWidth=800\rScreenHeight=600\r",
        "[Video]\rScreenWidth=800\rScreenHeight=600\r[Audio]\rVolume=1\r",
        "[ Video ]\r\nScreenWidth=800\r\n[Audio]\r\nVolume=1\r\n",
        "[Video]\r\nScreenWidth\t=\t800\r\nAllowHiResModes\t=\tyes\r\n",
        "\xEF\xBB\xBF\r\n[Video]\r\nScreenWidth=800\r\n",
        std::string("[Video]\r\nScreenWidth=800\r\nName=ab\0cd\r\n\0\r\n[Audio]\r\nVolume=1\r\n", 60),
        "[Options]\r\nGameSpeed=2\r\n[]\r\nOrphan=1\r\n[Video]\r\n=a\r\n=b\r\nScreenWidth=800\r\n",
        "[Video]\r\nScreenWidth=800\r\n[Audio]\r\nVolume=1\r\n[video]\r\nScreenWidth=640\r\n",
        // Found by the generated files of ProfileDifferentialTest: a name typed in Latin-1 in a
        // UTF-8 file, a blank before a NUL, which the second of the two writes trims, and so a key
        // of the two that only the second write finds.
        "\xEF\xBB\xBF[MultiPlayer]\r\nHandle=Ren\xE9\x92s\r\n[Video]\r\nScreenWidth=800\r\n",
        std::string("[Video]\r\nScreenWidth=800\r\n[Old]\r\n; comment \0\0\r\nOld=1 \0\r\n", 56),
        std::string("[Video]\r\n\tScreenHeight\t\v \0=\r\nX=1\r\n", 34),
    };
    const std::string reference = folder_ + "\\reference.ini";
    for (const std::string& shape : shapes) {
        SCOPED_TRACE(shape);
        for (const std::string& path : {reference, settings_}) {
            DeleteFileA(path.c_str());
            if (!shape.empty())
                WriteFile(path, shape);
        }
        ASSERT_TRUE(WritePrivateProfileStringA("Video", "ScreenWidth", "1280", reference.c_str()));
        ASSERT_TRUE(WritePrivateProfileStringA("Video", "ScreenHeight", "1024", reference.c_str()));
        EXPECT_NO_THROW(WriteScreenSize(settings_, "1280", "1024", SystemProfileFunctions(), SystemFileSystem()));
        EXPECT_EQ(ReadFile(settings_), ReadFile(reference));
    }
    DeleteFileA(reference.c_str());
}

// A value comes back whole at every length, quoted or not, also where it meets the edge of the
// buffer it is read into (1,024 characters, then doubled): the platform strips the quotes after
// the copy, so a cut quoted value comes back two short of the buffer, not one.
TEST_F(ProfileWriterTest, ReadStringGivesEveryValueWhole)
{
    TIniFile ini(settings_, SystemProfileFunctions());
    for (const std::size_t edge : {1024u, 2048u, 4096u}) {
        for (std::size_t length = edge - 4; length <= edge + 1; ++length) {
            const std::string inner(length - 2, 'v');
            for (const std::string& value : {std::string(length, 'v'), "\"" + inner + "\"", "'" + inner + "'"}) {
                SCOPED_TRACE(value.substr(0, 1) + " " + std::to_string(length));
                WriteFile(settings_, "[Video]\r\nName=" + value + "\r\n");
                ini.UpdateFile();
                EXPECT_EQ(ini.ReadString("Video", "Name", ""), value[0] == 'v' ? value : inner);
            }
        }
    }
}

// The profile functions keep a copy of a file they have read and answer from it while the file's
// time is unchanged; the flush makes the next read come from the disk.
TEST_F(ProfileWriterTest, AFlushDropsTheCopyTheProfileFunctionsKeep)
{
    const FILETIME anHourAgo = AnHourAgo();
    const auto writeAnHourAgo = [&](const std::string& text) { // both times the same time
        WriteFile(settings_, text);
        MakeOld(settings_, anHourAgo);
    };
    TIniFile ini(settings_, SystemProfileFunctions());
    writeAnHourAgo("[Video]\r\nScreenWidth=640\r\n");
    ASSERT_EQ(ini.ReadString("Video", "ScreenWidth", ""), "640");
    writeAnHourAgo("[Video]\r\nScreenWidth=800\r\n");
    EXPECT_EQ(ini.ReadString("Video", "ScreenWidth", ""), "640") << "no copy kept: this test shows nothing";
    ini.UpdateFile();
    EXPECT_EQ(ini.ReadString("Video", "ScreenWidth", ""), "800");
}

// The save lands in the folder it names, whatever letters the name has; the ANSI functions
// would have taken "Tiberian Sūn" to its look-alike "Tiberian Sun".
TEST_F(ProfileWriterTest, NamesOutsideTheCodePageReachTheirOwnFolder)
{
    const std::string lookAlike = folder_ + "\\Tiberian Sun";
    const std::string own = folder_ + "\\Tiberian S\xC5\xABn";
    const std::string cyrillic = folder_ + "\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B";
    for (const std::string& folder : {lookAlike, own, cyrillic}) {
        ASSERT_TRUE(CreateDirectoryW(Wide(folder).c_str(), nullptr)) << folder;
        WriteFileW(folder + "\\sun.ini", kPlayersFile);
    }
    for (const std::string& folder : {own, cyrillic})
        WriteScreenSize(folder + "\\sun.ini", "1600", "1200", SystemProfileFunctions(), SystemFileSystem());
    EXPECT_EQ(ReadFileW(lookAlike + "\\sun.ini"), kPlayersFile);
    for (const std::string& folder : {own, cyrillic}) {
        const std::string text = ReadFileW(folder + "\\sun.ini");
        EXPECT_NE(text.find("ScreenWidth=1600"), std::string::npos) << folder;
        EXPECT_NE(text.find("ScreenHeight=1200"), std::string::npos) << folder;
    }
    for (const std::string& folder : {lookAlike, own, cyrillic}) {
        DeleteFileW(Wide(folder + "\\sun.ini").c_str());
        RemoveDirectoryW(Wide(folder).c_str());
    }
}

namespace {

// Passes every operation on to the real file system and notes what went wrong, for the message
// of a failed test.
class NotingFileSystem final : public FileSystem {
public:
    std::string log;

    Opened OpenForReading(const std::string& path, std::unique_ptr<File>& file) override
    {
        return Noted("open for reading", SystemFileSystem().OpenForReading(path, file), file);
    }
    Opened OpenForWriting(const std::string& path, std::unique_ptr<File>& file) override
    {
        return Noted("open for writing", SystemFileSystem().OpenForWriting(path, file), file);
    }
    bool Remove(const std::string& path) override { return Note("remove", SystemFileSystem().Remove(path)); }

private:
    class NotedFile final : public File {
    public:
        NotedFile(NotingFileSystem& owner, std::unique_ptr<File> file) : owner_(owner), file_(std::move(file)) {}
        bool Size(std::uint64_t& size) override { return owner_.Note("size", file_->Size(size)); }
        bool Read(char* buffer, std::size_t size, std::size_t& done) override
        {
            const bool ok = file_->Read(buffer, size, done);
            return owner_.Note("read", ok, done);
        }
        bool Write(const char* data, std::size_t size, std::size_t& done) override
        {
            const bool ok = file_->Write(data, size, done);
            return owner_.Note("write " + std::to_string(size), ok, done);
        }
        bool Truncate() override { return owner_.Note("truncate", file_->Truncate()); }
        bool Flush() override { return owner_.Note("flush", file_->Flush()); }

    private:
        NotingFileSystem& owner_;
        std::unique_ptr<File> file_;
    };

    bool Note(const std::string& what, bool ok, std::size_t done = 0)
    {
        log += what + (ok ? " ok " + std::to_string(done) : " failed, error " + std::to_string(GetLastError())) + "\n";
        return ok;
    }
    Opened Noted(const std::string& what, Opened opened, std::unique_ptr<File>& file)
    {
        Note(what, opened == Opened::Yes);
        if (opened == Opened::Yes)
            file = std::make_unique<NotedFile>(*this, std::move(file));
        return opened;
    }
};

} // namespace

// On a disk with no room left the profile writer cuts the file short and reports success: the
// save must see it, put the file back byte for byte, and report it; with room again it succeeds.
TEST(FullDisk, SaveIsReportedAndTheFileIsPutBack)
{
    SmallDisk disk("unit");
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system to fill: " << disk.missing;
    ASSERT_TRUE(disk.Here()) << disk.missing;
    const std::string settings = disk.Settings();
    // One page, [Video] first, the last line without its end: the rewritten file is a few bytes
    // longer, and another section's value is what is cut. Once with the line ends the profile
    // writer writes, once with carriage returns alone.
    for (const char* end : {"\r\n", "\r"}) {
        SCOPED_TRACE(end);
        std::string file = "[Video]" + std::string(end) + "ScreenWidth=640" + end + "ScreenHeight=480" + end +
                           "[Network]" + end;
        file += "Name=" + std::string(4096 - file.size() - 5, 'N');
        ASSERT_TRUE(disk.Place(file));
        ASSERT_TRUE(disk.Fill());

        NotingFileSystem files;
        EXPECT_EQ(SaveAndKeepMessage(settings, "1600", "1200", SystemProfileFunctions(), files),
                  "Unable to write to " + settings)
            << files.log;
        EXPECT_TRUE(ReadFile(settings) == file) << "not put back byte for byte\n" << files.log;

        disk.MakeRoom();
        EXPECT_NO_THROW(WriteScreenSize(settings, "1600", "1200", SystemProfileFunctions(), SystemFileSystem()));
        const std::string saved = ReadFile(settings);
        EXPECT_NE(saved.find("ScreenHeight=1200"), std::string::npos);
        EXPECT_NE(saved.find("Name=NNNN"), std::string::npos);
        DeleteFileA(settings.c_str());
    }
}
