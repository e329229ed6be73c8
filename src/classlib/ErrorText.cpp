/*
 * Shapes the wording of error reports from plain strings, keeping no state between calls: closing
 * periods, class names taken from mangled type names, and hexadecimal offsets.
 */
#include "ErrorText.h"

#include "Unicode.h"

std::string WithReportPeriod(std::string_view message)
{
    std::string text(message);
    if (text.empty())
        return text;

    // Walk from the start, a character at a time: the last one is judged by its first byte.
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size(); i += Utf8CharLength(text, i))
        last = i;
    // Without the casts, a byte beyond ASCII would be negative where char is signed and would sort
    // below '.'.
    if (static_cast<unsigned char>(text[last]) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

std::string WithFinalPeriod(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text;
}

std::string ClassNameOf(const char* typeName)
{
    // Plain and nested class names of the Itanium ABI: [N][St] then <length><identifier>... [E].
    std::string_view name(typeName);
    std::string_view rest = name;
    const bool nested = !rest.empty() && rest.front() == 'N';
    if (nested)
        rest.remove_prefix(1);
    if (rest.substr(0, 2) == "St")
        rest.remove_prefix(2);
    std::string_view last;
    // "N3foo3BarE" loses its N, yields foo and then Bar, and leaves "E", so the result is "Bar".
    while (!rest.empty() && rest.front() >= '1' && rest.front() <= '9') {
        std::size_t length = 0;
        while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
            length = length * 10 + static_cast<std::size_t>(rest.front() - '0');
            rest.remove_prefix(1);
        }
        // A length that runs past the end means another format, so the name goes back whole.
        if (length > rest.size())
            return std::string(name);
        last = rest.substr(0, length);
        rest.remove_prefix(length);
    }
    // Leftovers, such as the template arguments in "3FooIiE", also return the full name.
    const bool complete = nested ? rest == "E" : rest.empty();
    return complete && !last.empty() ? std::string(last) : std::string(name);
}

std::string HexOffset(unsigned long offset)
{
    std::string text(8, '0');
    // Fills from the right, four bits a digit: 0x1A2B gives "00001A2B".
    for (int i = 7; i >= 0; --i, offset >>= 4)
        text[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[offset & 0xF];
    return text;
}
