// The fixed table of screen sizes the player can pick, in the order the window shows them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace resolution {

// Width and height are texts of their own, written to the settings file as they stand;
// they are never parsed from the caption.
struct Choice {
    std::string_view caption;
    std::string_view width;
    std::string_view height;
};

inline constexpr std::array<Choice, 10> kChoices{{
    {"640 x 400", "640", "400"},
    {"640 x 480", "640", "480"},
    {"800 x 600", "800", "600"},
    {"960 x 720", "960", "720"},
    {"1024 x 768", "1024", "768"},
    {"1152 x 864", "1152", "864"},
    {"1280 x 960", "1280", "960"},
    {"1280 x 1024", "1280", "1024"},
    {"1600 x 1024", "1600", "1024"},
    {"1600 x 1200", "1600", "1200"},
}};

// "800 x 600" is checked whenever the window opens.
inline constexpr std::size_t kDefaultChoice = 2;

} // namespace resolution
