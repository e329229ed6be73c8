#include "ProfileText.h"

#include "Unicode.h"

#include <algorithm>

namespace resolution {

namespace {

// Wine's blanks: tab to carriage return, 0x1A and space; Windows' as recorded: space, tab and
// vertical tab.
bool IsBlank(char c, ProfileBlanks blanks = ProfileBlanks::Wine)
{
    if (blanks == ProfileBlanks::WindowsRecorded)
        return c == ' ' || c == '\t' || c == '\v';
    return (c >= '\t' && c <= '\r') || c == '\x1A' || c == ' ';
}

std::string_view TrimmedFront(std::string_view text, ProfileBlanks blanks = ProfileBlanks::Wine)
{
    while (!text.empty() && IsBlank(text.front(), blanks))
        text.remove_prefix(1);
    return text;
}

std::string_view TrimmedBack(std::string_view text, ProfileBlanks blanks = ProfileBlanks::Wine)
{
    while (!text.empty() && IsBlank(text.back(), blanks))
        text.remove_suffix(1);
    return text;
}

std::string_view Trimmed(std::string_view text, ProfileBlanks blanks = ProfileBlanks::Wine)
{
    return TrimmedBack(TrimmedFront(text, blanks), blanks);
}

// The platform's UTF-8 decoder. A lead byte announces how many continuation bytes follow; a byte
// that breaks the sequence is not taken into it, but a second byte that makes an overlong form or
// a surrogate is. A sequence that the end of the text cuts off takes the rest of the text.
std::u16string DecodedUtf8(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i++]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            continue;
        }
        const int follow = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2
                                                          : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                                                         : 0;
        if (follow > 0 && i + follow > bytes.size()) {
            out += u'\xFFFD';
            break;
        }
        char32_t c = lead & ((0x40u >> follow) - 1);
        bool whole = follow > 0;
        for (int left = follow; whole && left > 0; --left) {
            const auto next = static_cast<unsigned char>(bytes[i]);
            if ((next & 0xC0) != 0x80 || (left == 2 && (c << 6 | (next & 0x3F)) >= 0x110000 >> 6)) {
                whole = false; // this byte starts the next character
                break;
            }
            c = c << 6 | (next & 0x3F);
            ++i;
            if (left == 3)
                whole = c >= 0x10; // not an overlong four-byte form
            else if (left == 2)
                whole = c >= 0x20 && !(c >= 0xD800 >> 6 && c <= 0xDFFF >> 6); // nor three-byte, nor a surrogate
        }
        AppendUtf16(out, whole ? c : U'\xFFFD');
    }
    return out;
}

// One read of the file's text, as the profile functions hold it: names and values whole, NULs
// included; a header starts a section, and what comes before the first header is a section
// without a name. One flat list, in the order of the file.
struct Item {
    enum Kind { Header, Key, Entry } kind; // a key without '=', or with a value
    std::string_view name;
    std::string_view value;
};

std::vector<Item> Read(std::string_view text)
{
    std::vector<Item> items;
    items.reserve(text.size() / 16);
    bool emptyBefore = false; // the section's last key has an empty name, or one that starts with a NUL
    for (const std::string_view raw : ProfileLines(text)) {
        const std::string_view line = Trimmed(raw);
        if (line.empty())
            continue;
        if (const std::size_t close = line.rfind(']'); line.front() == '[' && close != std::string_view::npos) {
            items.push_back(Item{Item::Header, Trimmed(line.substr(1, close - 1)), {}});
            emptyBefore = false;
            continue;
        }
        Item item{Item::Key, line, {}};
        if (const std::size_t equals = line.find('='); equals != std::string_view::npos)
            item = Item{Item::Entry, TrimmedBack(line.substr(0, equals)), TrimmedFront(line.substr(equals + 1))};
        if (item.name.empty() && emptyBefore)
            continue;
        emptyBefore = item.name.empty() || item.name.front() == '\0';
        items.push_back(item);
    }
    return items;
}

// The text one rewrite makes of what was read: everything up to its NULs, CRLF line ends.
std::string Written(const std::vector<Item>& items, std::size_t sizeHint)
{
    std::string text;
    text.reserve(sizeHint + sizeHint / 8);
    for (const Item& item : items) {
        const std::string_view name = UpToNul(item.name);
        if (item.kind == Item::Header) {
            if (!name.empty())
                text.append("[").append(name).append("]\r\n");
            continue;
        }
        text.append(name);
        if (item.kind == Item::Entry)
            text.append("=").append(UpToNul(item.value));
        text.append("\r\n");
    }
    return text;
}

// The byte-order mark the functions read at the start of a file, if any.
enum class Mark { None, Utf8, Utf16Little, Utf16Big };

Mark MarkRead(std::string_view bytes, ProfileMarks marks)
{
    const auto starts = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
    if (marks == ProfileMarks::Wine && starts("\xEF\xBB\xBF"))
        return Mark::Utf8;
    if (starts("\xFF\xFE"))
        return Mark::Utf16Little;
    if (marks == ProfileMarks::Wine && starts("\xFE\xFF"))
        return Mark::Utf16Big;
    return Mark::None;
}

// The file's text as the profile functions decode it, UTF-8 (WTF-8 for unpaired surrogates of a
// UTF-16 file); bytes without a mark stay as they are.
std::string DecodedText(std::string_view bytes, Mark mark, ProfileOddByte odd)
{
    if (mark == Mark::Utf8)
        return Utf8FromUtf16(DecodedUtf8(bytes.substr(3)));
    if (mark == Mark::None)
        return std::string(bytes);
    const bool little = mark == Mark::Utf16Little;
    std::u16string wide;
    wide.reserve(bytes.size() / 2);
    std::size_t i = 2;
    for (; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        wide += static_cast<char16_t>(little ? (b << 8 | a) : (a << 8 | b));
    }
    if (i < bytes.size() && odd == ProfileOddByte::ReadAsAUnit) // with a zero byte beyond the file
        wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
    return Utf8FromUtf16(wide);
}

} // namespace

bool SameProfileName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return ProfileLowerCase(x) == ProfileLowerCase(y); });
}

namespace {

// The lines of a text the functions wrote, exactly as they stand: a line that starts with '[' and
// holds a ']' is a header, as the reader takes it; nothing is trimmed or dropped.
std::vector<Item> AsWritten(std::string_view text)
{
    std::vector<Item> items;
    items.reserve(text.size() / 16);
    for (const std::string_view line : ProfileLines(text)) {
        if (const std::size_t close = line.rfind(']'); line.front() == '[' && close != std::string_view::npos)
            items.push_back(Item{Item::Header, line.substr(1, close - 1), {}});
        else if (const std::size_t equals = line.find('='); equals != std::string_view::npos)
            items.push_back(Item{Item::Entry, line.substr(0, equals), line.substr(equals + 1)});
        else
            items.push_back(Item{Item::Key, line, {}});
    }
    return items;
}

// The items in sections, each line as the next read takes it: "key=value", or the key alone.
std::vector<ProfileSection> Sectioned(const std::vector<Item>& items)
{
    // Each vector sized once: a large file has many small sections.
    const auto isHeader = [](const Item& item) { return item.kind == Item::Header; };
    std::vector<ProfileSection> sections(1);
    sections.reserve(1 + static_cast<std::size_t>(std::count_if(items.begin(), items.end(), isHeader)));
    for (auto at = items.begin(); at != items.end();) {
        if (isHeader(*at))
            sections.push_back(ProfileSection{std::string((at++)->name), {}});
        const auto end = std::find_if(at, items.end(), isHeader);
        std::vector<std::string>& lines = sections.back().lines;
        lines.reserve(static_cast<std::size_t>(end - at));
        for (; at != end; ++at) {
            std::string& line = lines.emplace_back();
            line.reserve(at->name.size() + 1 + at->value.size());
            line.append(at->name);
            if (at->kind == Item::Entry)
                line.append("=").append(at->value);
        }
    }
    return sections;
}

} // namespace

ProfileText DecodedProfileFile(std::string_view bytes, ProfileMarks marks, ProfileOddByte odd)
{
    const Mark mark = MarkRead(bytes, marks);
    return ProfileText{DecodedText(bytes, mark, odd), mark == Mark::None};
}

bool OddUtf16File(std::string_view bytes, ProfileMarks marks)
{
    const Mark mark = MarkRead(bytes, marks);
    return (mark == Mark::Utf16Little || mark == Mark::Utf16Big) && bytes.size() % 2 == 1;
}

std::vector<std::string_view> ProfileLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    lines.reserve(text.size() / 16);
    const auto isEnd = [](char c) { return c == '\r' || c == '\n'; };
    for (auto at = text.begin(); at != text.end();) {
        const auto end = std::find_if(at, text.end(), isEnd);
        if (end != at)
            lines.emplace_back(&*at, static_cast<std::size_t>(end - at));
        at = std::find_if_not(end, text.end(), isEnd);
    }
    return lines;
}

std::string ProfileRewritten(std::string_view text, int rounds)
{
    std::string rewritten(text);
    for (int round = 0; round < rounds; ++round)
        rewritten = Written(Read(rewritten), rewritten.size());
    return rewritten;
}

std::vector<ProfileSection> ProfileSections(std::string_view text, ProfileParse parse)
{
    return Sectioned(parse == ProfileParse::AsRead ? Read(text) : AsWritten(text));
}

std::string_view UpToNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

std::string_view ProfileTrimmed(std::string_view text, ProfileBlanks blanks)
{
    return Trimmed(text, blanks);
}

} // namespace resolution
