// The table of file shapes made for a full disk's cut: each row is made where it says, and alone.
#include "FileShapes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using proof::FileShape;

// A shape is made by the first row whose seeds take the file: a row whose seeds meet another's
// would never be made, or make the other's files rarer.
TEST(FileShapes, EachIsMadeOnItsOwnSeedsAndNoOthers)
{
    for (unsigned seed = 0; seed < 400; ++seed) {
        if (proof::KindOf(seed) != proof::Kind::FullDisk)
            continue;
        proof::Generator generator(seed);
        proof::Sample sample = generator.Next(seed);
        generator.ForWindows(sample);
        const FileShape* expected = nullptr;
        for (const FileShape& shape : proof::FileShapes()) {
            if (seed % shape.every != shape.at)
                continue;
            EXPECT_EQ(expected, nullptr) << "seed " << seed << ": \"" << shape.name << "\" and \"" << expected->name << "\"";
            expected = &shape;
        }
        EXPECT_EQ(sample.shape, expected) << "seed " << seed;
    }
}

// Every run of a hundred seeds meets each shape, as the coverage of a run of 100 files asks.
TEST(FileShapes, EachComesUpInEveryHundredSeeds)
{
    for (const FileShape& shape : proof::FileShapes()) {
        for (unsigned first = 1; first <= 100; ++first) {
            int made = 0;
            for (unsigned seed = first; seed < first + 100; ++seed)
                made += proof::KindOf(seed) == proof::Kind::FullDisk && seed % shape.every == shape.at;
            EXPECT_GT(made, 0) << shape.name << ", seeds from " << first;
        }
    }
}

} // namespace
