// How the system's profile functions read a settings file, written down once. The save judges a
// file by what those functions read from it and asks them where it can; this is for what no
// reader shows, the lines themselves.
//
// The rules (Wine's, checked under Wine; Windows edits a file in place, so its lines survive a
// save as they stand and meet the same rules on both sides of a comparison):
// - Encoding: a UTF-16 byte-order mark (little- or big-endian) makes the file UTF-16; a UTF-8 mark
//   makes it UTF-8 where the functions read that mark (Wine), and is part of the first line where
//   they do not (Windows). Without a mark the file is in the ANSI code page, taken here byte by
//   byte: every character the rules look at is ASCII.
// - Lines end at any run of carriage returns and line feeds.
// - Blanks are tab, line feed, vertical tab, form feed, carriage return, 0x1A (the DOS end-of-file
//   mark) and space. They are trimmed round lines, section names, keys and values; a line of
//   blanks alone is nothing.
// - A line that starts with '[' and holds a ']' names a section: what lies between the '[' and
//   the last ']'. Any other line is a key, with a value after its first '=' if it has one.
// - Names match without regard to letter case; of two sections or keys of one name the first wins.
// - A NUL ends a name or a value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace resolution {

enum class Utf8Mark { Read, Ignored };

bool IsProfileBlank(char c);

// Letter case ignored (the names compared here are ASCII).
bool SameProfileName(std::string_view a, std::string_view b);

// One key line as the profile functions give it back and as Wine writes it: "key=value" without
// the blanks round key and value, or a line without '=' as it stands, each part cut at a NUL.
std::string ProfileEntry(std::string_view line);

// The key part of an entry: up to its first '=', without the blanks round it.
std::string_view ProfileKey(std::string_view entry);

// The file's lines, UTF-8, in the form Wine's profile writer writes them back when it rewrites
// the file: "[name]" for a section, ProfileEntry for the rest. What that writer leaves out on
// every rewrite is left out here too: blank lines and lines that a NUL leaves empty, the header
// of a section with an empty name, and a line with an empty key right after another such line
// in its section.
std::vector<std::string> ProfileLines(std::string_view bytes, Utf8Mark mark);

} // namespace resolution
