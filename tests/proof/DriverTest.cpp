/*
 * Checks that a line shows its classes in order with their counts, that a required class that met
 * nothing is named, that runs add up, and that an unknown key throws.
 */
#include "Driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

proof::Coverage Classes()
{
    return proof::Coverage({{"files", "{} files: "}, {"saved", "{} saved"}, {"cuts", ", cuts {}", "full-disk cuts"},
                            {"recorded", "; recorded {}", "", "recorded"}, {"alike", " ({} alike)", "", "recorded"}});
}

TEST(Coverage, ShowsItsClassesInOrderAndNamesTheEmptyOnesItAsksFor)
{
    proof::Coverage coverage = Classes();
    coverage.Count("files");
    coverage.Count("saved");
    coverage.Count("cuts", false);
    EXPECT_EQ(coverage.Line(), "1 files: 1 saved, cuts 0"); // nothing recorded: the record's classes unshown
    EXPECT_EQ(coverage.Empty(), std::vector<std::string>{"full-disk cuts"});

    coverage.Count("recorded");
    coverage.Count("cuts");
    proof::Coverage all = Classes();
    // Added twice, each count doubles: one file shows as 2, one cut as 2, and alike stays 0.
    all.Add(coverage);
    all.Add(coverage);
    EXPECT_EQ(all.Line(), "2 files: 2 saved, cuts 2; recorded 2 (0 alike)");
    EXPECT_TRUE(all.Empty().empty());
    EXPECT_THROW(all.Count("no such class"), std::logic_error);
}

} // namespace
