// Named rows of a table of cases, for GoogleTest's parameterised tests: each row a test of its own,
// named from its words, so that one runs alone (--gtest_filter='*/ItsName').
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

// "saved, other bytes" gives "SavedOtherBytes".
inline std::string RowName(std::string_view words)
{
    std::string name;
    bool upper = true;
    for (const char c : words) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for rows that hold their words in `name`.
struct NamedRow {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return RowName(info.param.name);
    }
};
