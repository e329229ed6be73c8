// How the system's profile functions read a settings file, written down once. The save judges a
// file by what those functions read from it and asks them where it can; this is for what no
// reader call shows cheaply, the lines of every section.
//
// The rules (Wine's, checked under Wine against its own writer on generated files; Windows edits
// a file in place, so its lines survive a save as they stand and meet the same rules on both
// sides of a comparison):
// - Encoding: a UTF-16 byte-order mark makes the file UTF-16 and a UTF-8 mark makes it UTF-8,
//   where the functions read that mark (ProfileMarks); a mark they do not read is text of the
//   first line. Without a mark the file is in the ANSI code page, taken here byte by byte: every
//   character the rules look at is ASCII.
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

// The byte-order marks the functions read: Wine's read UTF-8 and both UTF-16 marks; Windows' read
// the little-endian UTF-16 mark alone, and take the others as text of the file's first line.
enum class ProfileMarks { Wine, Windows };

// A character of a name as the profile functions compare it: ASCII letters in lower case, any
// other byte as it is.
inline char ProfileLowerCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Letter case ignored, for ASCII letters only, as the profile functions compare names.
bool SameProfileName(std::string_view a, std::string_view b);

// A file's text as the functions decode it, UTF-8 (WTF-8 for an unpaired surrogate of a UTF-16
// file); `ansi` where they read no mark, and the text is the file's bytes as they are.
struct ProfileText {
    std::string text;
    bool ansi = true;
};

// The last byte of a UTF-16 file of odd length: Wine reads it as a unit with a zero byte beyond
// the file; what Windows does with it is not known, and it may read nothing of it.
enum class ProfileOddByte { ReadAsAUnit, Unread };

ProfileText DecodedProfileFile(std::string_view bytes, ProfileMarks marks, ProfileOddByte odd = ProfileOddByte::ReadAsAUnit);

// Whether the bytes are a UTF-16 file of odd length, as the functions read its mark.
bool OddUtf16File(std::string_view bytes, ProfileMarks marks);

// The text's lines, the one way they are split: what lies between runs of line ends, blanks and
// all.
std::vector<std::string_view> ProfileLines(std::string_view text);

// What `rounds` rewrites of the text make of it: each writes back what the functions read, up to
// its NULs, CRLF line ends.
std::string ProfileRewritten(std::string_view text, int rounds);

// A section: its name (empty for the lines before the first header) and its lines, "key=value", or
// the key alone for a line without '='.
struct ProfileSection {
    std::string name;
    std::vector<std::string> lines;
};

enum class ProfileParse {
    AsRead,    // as the next read takes the lines: trimmed, names and values whole, NULs and all
    AsWritten, // a text the functions wrote: its lines exactly as they stand, nothing trimmed or dropped
};

// The text's sections in its order, the unnamed first one included.
std::vector<ProfileSection> ProfileSections(std::string_view text, ProfileParse parse);

// A name or value as the functions compare, give and write it: up to its first NUL.
std::string_view UpToNul(std::string_view text);

// The characters trimmed as blanks: Wine's (those above), or those Windows is recorded to trim
// (space, tab and vertical tab; whether it trims more is not recorded).
enum class ProfileBlanks { Wine, WindowsRecorded };

// Without the blanks round it.
std::string_view ProfileTrimmed(std::string_view text, ProfileBlanks blanks = ProfileBlanks::Wine);

} // namespace resolution
