/*
 * Checks which callbacks SaveAndExit and ExitWithoutSaving make, and in what order, without a
 * window or a file. Recorder hands SaveAndExit an asking, a saving and a closing callback that all
 * append to one log, and the tests compare that log or the saves picked out of it. Rows count from
 * 0 in a test's setup and from 1 in the log, so checked row 4 appears as "ask 5".
 */
#include "Commands.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace resolution;

namespace {

// Records every question and action in the order the command makes them.
struct Recorder {
    std::set<std::size_t> checked;
    std::size_t failAtRow = kChoices.size(); // a save of this row raises
    std::vector<std::string> log;

    void Run()
    {
        SaveAndExit(
            [this](std::size_t row) {
                log.push_back("ask " + std::to_string(row + 1));
                return checked.count(row) != 0;
            },
            [this](const Choice& choice) {
                // Logged before the throw below, so a save that fails still leaves its entry.
                log.push_back("save " + std::string(choice.width) + "x" + std::string(choice.height));
                // Rows are told apart by address: the command must pass the table's own element,
                // as a copy would match none.
                if (&choice == &kChoices[failAtRow])
                    throw Exception("Unable to write to C:\\Games\\sun.ini");
            },
            [this] { log.push_back("close"); });
    }

    std::vector<std::string> Saves() const
    {
        std::vector<std::string> saves;
        for (const auto& entry : log) {
            // With position 0, rfind tests only the start of the entry.
            if (entry.rfind("save", 0) == 0)
                saves.push_back(entry);
        }
        return saves;
    }
};

} // namespace

TEST(SaveAndExit, WritesTheCheckedPairOnceThenCloses)
{
    const struct {
        std::size_t row;
        const char* save;
    } cases[] = {{0, "save 640x400"}, {2, "save 800x600"}, {7, "save 1280x1024"}, {8, "save 1600x1024"},
                 {9, "save 1600x1200"}};
    for (const auto& c : cases) {
        Recorder recorder;
        recorder.checked = {c.row};
        recorder.Run();
        EXPECT_EQ(recorder.Saves(), std::vector<std::string>{c.save});
        ASSERT_EQ(recorder.log.size(), 12u) << "all ten rows are asked, one save, one close";
        EXPECT_EQ(recorder.log.back(), "close");
    }
}

TEST(SaveAndExit, AsksEveryRowInOrderAndSavesEachCheckedOne)
{
    Recorder recorder;
    // The set drops the order given here; the saves come out in table order because the command
    // walks the rows, saving a checked one before it asks about the next.
    recorder.checked = {9, 1, 4};
    recorder.Run();
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"ask 1", "ask 2", "save 640x480", "ask 3", "ask 4", "ask 5",
                                                      "save 1024x768", "ask 6", "ask 7", "ask 8", "ask 9", "ask 10",
                                                      "save 1600x1200", "close"}));
}

TEST(SaveAndExit, NothingCheckedWritesNothingAndCloses)
{
    Recorder recorder;
    recorder.Run();
    EXPECT_TRUE(recorder.Saves().empty());
    EXPECT_EQ(recorder.log.size(), 11u);
    EXPECT_EQ(recorder.log.back(), "close");
}

TEST(SaveAndExit, FailedSaveStopsAtOnceWithoutClosing)
{
    Recorder recorder;
    // Row 6 is checked as well, so a command that carried on after the failure would show in the
    // log as "ask 6" and a second save.
    recorder.checked = {4, 6};
    recorder.failAtRow = 4;
    try {
        recorder.Run();
        FAIL() << "the error must leave the command";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Unable to write to C:\\Games\\sun.ini");
    }
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"ask 1", "ask 2", "ask 3", "ask 4", "ask 5", "save 1024x768"}));
}

TEST(SaveAndExit, SecondClickAfterAFailureTriesTheWriteAgain)
{
    Recorder recorder;
    recorder.checked = {2};
    // One recorder serves both runs and its log is not cleared, so two equal entries prove that
    // the second run saved again.
    recorder.failAtRow = 2;
    EXPECT_THROW(recorder.Run(), Exception);
    EXPECT_THROW(recorder.Run(), Exception);
    EXPECT_EQ(recorder.Saves(), (std::vector<std::string>{"save 800x600", "save 800x600"}));
}

TEST(ExitWithoutSaving, OnlyCloses)
{
    std::vector<std::string> log;
    ExitWithoutSaving([&] { log.push_back("close"); });
    EXPECT_EQ(log, std::vector<std::string>{"close"});
}
