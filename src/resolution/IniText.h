// What a reader of an INI file sees in it: its entries, section by section. Used to check a
// save after the profile writer has done it, so it reads a file as the profile functions do:
// names match without regard to letter case, spaces round names and values do not count, blank
// lines are nothing. A file in UTF-16 or with a UTF-8 mark is read in its own encoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace resolution {

struct IniEntry {
    std::string section; // as spelled in the file; empty before the first section
    std::string key;     // the whole line when it has no '=' (a comment, say)
    std::optional<std::string> value;

    bool operator==(const IniEntry&) const = default;
};

std::vector<IniEntry> ReadIniEntries(std::string_view bytes);

// The value a profile reader finds: the first entry of a section and key of these names.
std::optional<std::string> FindIniValue(const std::vector<IniEntry>& entries, std::string_view section,
                                        std::string_view key);

bool SameIniName(std::string_view a, std::string_view b);

// A name or value as a reader sees it: without the spaces round it.
std::string_view TrimIniText(std::string_view text);

} // namespace resolution
