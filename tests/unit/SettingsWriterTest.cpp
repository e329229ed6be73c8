#include "SettingsWriter.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using resolution::WriteScreenSize;

namespace {

class RecordingWriter final : public ProfileWriter {
public:
    int failOnCall = 0; // 1-based; 0 never fails
    std::vector<std::string> calls;

    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& fileName) override
    {
        calls.push_back(section + "|" + key + "|" + value + "|" + fileName);
        return static_cast<int>(calls.size()) != failOnCall;
    }
};

} // namespace

TEST(WriteScreenSize, WritesWidthThenHeightIntoVideo)
{
    RecordingWriter writer;
    WriteScreenSize("C:\\Games\\Sun\\sun.ini", "1600", "1024", writer);
    EXPECT_EQ(writer.calls, (std::vector<std::string>{"Video|ScreenWidth|1600|C:\\Games\\Sun\\sun.ini",
                                                      "Video|ScreenHeight|1024|C:\\Games\\Sun\\sun.ini"}));
}

TEST(WriteScreenSize, WritesTheTextsUnchanged)
{
    RecordingWriter writer;
    WriteScreenSize("x\\sun.ini", "0640", " 400", writer);
    EXPECT_EQ(writer.calls, (std::vector<std::string>{"Video|ScreenWidth|0640|x\\sun.ini",
                                                      "Video|ScreenHeight| 400|x\\sun.ini"}));
}

TEST(WriteScreenSize, FailedWriteNamesThePathAndStops)
{
    const struct {
        int failOnCall;
        std::size_t callsMade;
    } cases[] = {{1, 1}, {2, 2}}; // a failed width leaves the height untried
    for (const auto& c : cases) {
        RecordingWriter writer;
        writer.failOnCall = c.failOnCall;
        try {
            WriteScreenSize("C:\\Game\\sun.ini", "800", "600", writer);
            ADD_FAILURE() << "no error raised";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Unable to write to C:\\Game\\sun.ini");
            EXPECT_STREQ(e.ClassName(), "Exception");
        }
        EXPECT_EQ(writer.calls.size(), c.callsMade);
    }
}
