// The settings writer against the system's real profile writer, on real files.
#include "SettingsWriter.h"
#include "SysUtils.h"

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

// What the game reads: the lines with their ends, blank lines and spaces round '=' taken away.
// (Windows edits the file in place; Wine rewrites it without blank lines and such spaces.)
std::vector<std::string> GameView(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        line.erase(0, line.find_first_not_of(" \t"));
        const auto equals = line.find('=');
        if (equals != std::string::npos && line[0] != ';') {
            std::string key = line.substr(0, equals);
            std::string value = line.substr(equals + 1);
            key.erase(key.find_last_not_of(" \t") + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            line = key + "=" + value;
        }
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
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        names.push_back(found.cFileName + std::string(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? "/" : ""));
    } while (FindNextFileA(search, &found));
    FindClose(search);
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
    WriteScreenSize(settings_, "1600", "1024", SystemProfileWriter());

    std::string expected = kPlayersFile;
    expected.replace(expected.find("ScreenWidth=640"), 15, "ScreenWidth=1600");
    expected.replace(expected.find("ScreenHeight=480"), 16, "ScreenHeight=1024");
    EXPECT_EQ(GameView(ReadFile(settings_)), GameView(expected));
}

TEST_F(ProfileWriterTest, KeyInOtherLetterCaseIsUpdatedInPlace)
{
    WriteFile(settings_, "[video]\r\nscreenwidth=640\r\nSCREENHEIGHT=400\r\nAllowHiResModes=yes\r\n");
    WriteScreenSize(settings_, "1280", "960", SystemProfileWriter());
    EXPECT_EQ(GameView(ReadFile(settings_)),
              (std::vector<std::string>{"[video]", "screenwidth=1280", "SCREENHEIGHT=960", "AllowHiResModes=yes"}));
}

TEST_F(ProfileWriterTest, MissingFileOrSectionIsMade)
{
    WriteScreenSize(settings_, "800", "600", SystemProfileWriter());
    EXPECT_EQ(GameView(ReadFile(settings_)), (std::vector<std::string>{"[Video]", "ScreenWidth=800", "ScreenHeight=600"}));

    WriteFile(settings_, "[Options]\r\nGameSpeed=2\r\n");
    WriteScreenSize(settings_, "640", "400", SystemProfileWriter());
    EXPECT_EQ(GameView(ReadFile(settings_)), (std::vector<std::string>{"[Options]", "GameSpeed=2", "[Video]",
                                                                         "ScreenWidth=640", "ScreenHeight=400"}));
}

TEST_F(ProfileWriterTest, FailedWriteNamesThePathAndChangesNothing)
{
    // Tests run as root, where permissions do not stop a write: use a folder in the file's
    // place, and a folder that does not exist.
    CreateDirectoryA(settings_.c_str(), nullptr);
    const std::string missing = folder_ + "\\no such folder\\sun.ini";
    for (const std::string& path : {settings_, missing}) {
        const auto before = Listing(folder_);
        try {
            WriteScreenSize(path, "1024", "768", SystemProfileWriter());
            ADD_FAILURE() << "no error for " << path;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Unable to write to " + path);
        }
        EXPECT_EQ(Listing(folder_), before);
        EXPECT_TRUE(Listing(settings_).size() == 2u) << "the folder named sun.ini stays empty";
    }
}
