// How a failure shows the bytes of a file, or lines of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace proof {

// Bytes as a failure shows them: escapes for what is not printable ASCII, a line a line, and of a
// long text its head and tail, where a cut shows.
std::string Shown(std::string_view bytes, std::size_t most = 1500);
// The first few lines of a list, each shown, for a failure's message.
std::string ShownLines(const std::vector<std::u16string>& lines);

} // namespace proof
