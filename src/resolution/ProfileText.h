// How the system's profile functions read a settings file, written down once. The save judges a
// file by what those functions read from it and asks them where it can; this is for what no
// reader call shows cheaply, the lines of every section.
//
// The rules (Wine's, checked under Wine against its own writer on generated files; Windows edits
// a file in place, so its lines survive a save as they stand and meet the same rules on both
// sides of a comparison):
// - Encoding: a UTF-16 byte-order mark (little- or big-endian) makes the file UTF-16; a UTF-8 mark
//   makes it UTF-8 where the functions read that mark (Wine), and is part of the first line where
//   they do not (Windows). Without a mark the file is in the ANSI code page, taken here byte by
//   byte: every character the rules look at is ASCII.
// - UTF-8 is decoded as the platform's decoder does it: each sequence it cannot take becomes one
//   U+FFFD, and a sequence cut off by the end of the file takes the rest of the file with it.
// - A UTF-16 file with an odd number of bytes: the platform reads its last byte together with a
//   byte of memory beyond the file. Here that byte is taken as zero; where the platform read
//   something else, its rewrite differs from these lines and the save is refused.
// - Lines end at any run of carriage returns and line feeds.
// - Blanks are tab, line feed, vertical tab, form feed, carriage return, 0x1A (the DOS end-of-file
//   mark) and space. They are trimmed round lines, section names, keys and values; a line of
//   blanks alone is nothing.
// - A line that starts with '[' and holds a ']' names a section: what lies between the '[' and
//   the last ']'. Any other line is a key, with a value after its first '=' if it has one.
// - A key with an empty name is dropped when the key before it in its section has an empty name
//   or one that starts with a NUL.
// - Names and values are kept whole when read but written only up to a NUL; a section whose name
//   is empty that way is written without its header, so its keys join the section before.
// - Every write that changes the file reads and rewrites the whole of it; a write of a value the
//   file already holds writes nothing. What one rewrite changes, the next read sees (a blank
//   before a NUL survives the first round and is trimmed in the second), so a file is judged as
//   it stands after as many rounds as the platform made.
// - Names match without regard to letter case (ASCII letters only); of two sections or keys of
//   one name the first wins.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace resolution {

enum class Utf8Mark { Read, Ignored };

// Letter case ignored, for ASCII letters only, as the profile functions compare names.
bool SameProfileName(std::string_view a, std::string_view b);

// The key of an entry line: up to its first '=', without the blanks before it. (A line as the
// reader gives it may end its key in blanks that stood before a NUL; the next rewrite trims them.)
std::string_view ProfileKey(std::string_view entry);

// A section as the profile functions hold it after `rounds` rewrites of the file: its name (empty
// for the lines before the first header) and its lines, UTF-8: "key=value", or the key alone for
// a line without '='. With no rewrite, as the next read takes them, names and values whole, NULs
// and all.
struct ProfileSection {
    std::string name;
    std::vector<std::string> lines;
};

// The file's sections in the order of the file, the unnamed first one included. After one round
// or more, its lines as the last rewrite wrote them, nothing trimmed or dropped, for comparing with
// ProfileSectionsAsWritten of the file the platform wrote.
std::vector<ProfileSection> ProfileSections(std::string_view bytes, Utf8Mark mark, int rounds);

// The sections of a file the functions wrote, its lines exactly as they stand.
std::vector<ProfileSection> ProfileSectionsAsWritten(std::string_view bytes, Utf8Mark mark);

// A name or value as the functions compare, give and write it: up to its first NUL.
std::string_view UpToNul(std::string_view text);

// Whether the file is read in the ANSI code page, which the rules take byte by byte: no mark
// the functions read.
bool ProfileTextIsAnsi(std::string_view bytes, Utf8Mark mark);

// Without the blanks round it.
std::string_view ProfileTrimmed(std::string_view text);

// The decoded text's lines as they stand, blanks and all: what lies between runs of line ends.
std::vector<std::string> ProfileRawLines(std::string_view bytes, Utf8Mark mark);

} // namespace resolution
