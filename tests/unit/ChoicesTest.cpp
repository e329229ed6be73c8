#include "Choices.h"

#include <gtest/gtest.h>

#include <string>

using resolution::kChoices;

TEST(Choices, TableHoldsTheTenSizesInWindowOrder)
{
    const char* expected[][3] = {
        {"640 x 400", "640", "400"},     {"640 x 480", "640", "480"},    {"800 x 600", "800", "600"},
        {"960 x 720", "960", "720"},     {"1024 x 768", "1024", "768"},  {"1152 x 864", "1152", "864"},
        {"1280 x 960", "1280", "960"},   {"1280 x 1024", "1280", "1024"}, {"1600 x 1024", "1600", "1024"},
        {"1600 x 1200", "1600", "1200"},
    };
    ASSERT_EQ(kChoices.size(), std::size(expected));
    for (std::size_t row = 0; row < kChoices.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(kChoices[row].caption, expected[row][0]);
        EXPECT_EQ(kChoices[row].width, expected[row][1]);
        EXPECT_EQ(kChoices[row].height, expected[row][2]);
        // Width and height are separate texts, yet they must agree with the caption the player reads.
        EXPECT_EQ(std::string(kChoices[row].width) + " x " + std::string(kChoices[row].height),
                  kChoices[row].caption);
    }
}

TEST(Choices, DefaultIsEightHundredBySixHundred)
{
    EXPECT_EQ(kChoices[resolution::kDefaultChoice].caption, "800 x 600");
}
