#include "Choices.h"
#include "FormLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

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

#ifdef TOLVIMAR_STORED_LAYOUT
// The window's stored layout, read from the source tree, whose path the native build gives.
std::string StoredLayout()
{
    const std::filesystem::path layout = TOLVIMAR_STORED_LAYOUT;
    std::ifstream in(layout, std::ios::binary);
    if (!in)
        ADD_FAILURE() << "cannot read " << layout;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The window binds RadioButton<n> to row n-1 of the table: the layout's captions and its checked
// button must be the table's.
TEST(Choices, LayoutRowsAreTheTableInOrder)
{
    const LayoutObject form = ParseLayout(StoredLayout());
    std::vector<const LayoutObject*> radios;
    const std::function<void(const LayoutObject&)> collect = [&](const LayoutObject& object) {
        if (object.className == "TRadioButton")
            radios.push_back(&object);
        for (const LayoutObject& child : object.children)
            collect(child);
    };
    collect(form);
    ASSERT_EQ(radios.size(), kChoices.size());
    for (std::size_t row = 0; row < kChoices.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(radios[row]->name, "RadioButton" + std::to_string(row + 1));
        EXPECT_EQ(radios[row]->String("Caption"), kChoices[row].caption);
        EXPECT_EQ(radios[row]->Boolean("Checked", false), row == resolution::kDefaultChoice);
    }
}
#endif
