// The answer of a profile function that fills a buffer, read whole. Window-free, so that its
// rules are tested natively.
#pragma once

#include "SysUtils.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Past this many characters (128 MB) an answer is not read.
inline constexpr std::uint32_t kLongestProfileAnswer = 1u << 26;

// What a profile function fills in, in a buffer that grows until it holds everything. A function
// whose buffer is too small returns its size less one or two: less one for a cut value, less two
// for a cut list, and less two for a quoted value whose closing quote the cut took (the quotes
// are stripped after the copy). So only an answer at least three short of the buffer is whole.
// An answer that does not fit in the longest buffer raises Exception: a cut answer is never
// taken for the whole. `size` is where the buffer starts, and is left at the size that held the
// answer: every call reads a file written in the last two seconds anew, so a list as long as the
// last one is best asked for once.
template <class Call>
std::wstring ProfileAnswer(std::uint32_t& size, Call call, std::uint32_t longest = kLongestProfileAnswer)
{
    for (size = std::max<std::uint32_t>(size, 1024);; size *= 2) {
        std::wstring buffer(size, L'\0');
        const std::uint32_t length = call(buffer.data(), size);
        if (length + 2 < size) {
            buffer.resize(length + 1); // the list's last NUL stays
            return buffer;
        }
        if (size >= longest)
            throw Exception("The settings file holds a list too long to read");
    }
}

// The strings of a list the functions fill in, each ended by a NUL: up to the empty string that
// ends the list, or the list's end.
template <class Char>
std::vector<std::basic_string_view<Char>> NulSeparated(std::basic_string_view<Char> list)
{
    std::vector<std::basic_string_view<Char>> strings;
    while (!list.empty() && list.front() != Char()) {
        const std::size_t end = list.find(Char());
        strings.push_back(list.substr(0, end));
        list.remove_prefix(end == list.npos ? list.size() : end + 1);
    }
    return strings;
}
