// Text inside the program is UTF-8; Win32 takes UTF-16. Paths cross between the two here and
// nowhere else, never through the ANSI code page, whose best-fit mapping would turn a letter it
// lacks into a look-alike (and so a file into another folder's file).
//
// The 8-bit form is WTF-8: UTF-8 that also carries an unpaired surrogate, which a Windows file
// name may hold, as its three-byte form. So every UTF-16 text comes back from its 8-bit form
// exactly. Window-free, so that the conversions are tested natively.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::string Utf8FromUtf16(std::u16string_view text);

// A byte that is no part of a well-formed sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

// How many bytes the character starting at text[i] takes; 1 for a stray byte.
std::size_t Utf8CharLength(std::string_view text, std::size_t i);

// One code point in UTF-16: beyond U+FFFF, as a surrogate pair.
void AppendUtf16(std::u16string& out, char32_t c);
