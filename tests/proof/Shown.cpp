/*
 * Turns raw bytes into printable ASCII for failure messages, with a list of decoded lines going
 * through the same escaping once converted to UTF-8.
 */
#include "Shown.h"

#include "TextRules.h"

#include <cstdio>

namespace proof {

std::string Shown(std::string_view bytes, std::size_t most)
{
    // Each half is at most `most` bytes, so the recursion ends one level down.
    if (bytes.size() > most) // the head and the tail, where a cut shows
        return Shown(bytes.substr(0, most / 2), most) + "\n    ... (" + std::to_string(bytes.size()) + " bytes) ...\n    " +
               Shown(bytes.substr(bytes.size() - most / 2), most);
    std::string shown;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would otherwise be negative and print as
        // \xFFFFFFE9, cut short by the buffer.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n\n    ";
        else if (c == '\\')
            shown += "\\\\";
        else if (u >= 0x20 && u < 0x7F)
            shown += c;
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            shown += hex;
        }
    }
    return shown;
}

std::string ShownLines(const std::vector<std::u16string>& lines)
{
    std::string shown;
    for (std::size_t i = 0; i < lines.size() && i < 5; ++i)
        shown += " \"" + Shown(rules::Utf8(lines[i]), 120) + "\"";
    return shown;
}

} // namespace proof
