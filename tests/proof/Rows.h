// Named rows of a table of cases, for GoogleTest's parameterised tests: each row a test of its own,
// named from its words, so that one runs alone (--gtest_filter='*/ItsName').
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace proof {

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

} // namespace proof
