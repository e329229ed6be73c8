// The reading of a settings file, on any bytes, with and without a UTF-8 mark taken. Beyond no
// crash and no sanitizer report: the unnamed first section is always there and no line holds a
// line end; after two rewrites (a save's two writes), nothing is left that a rewrite removes (NULs,
// blanks round a line or name, the header of an empty name, an empty key after another), and the
// file they leave reads as it was written: a third rewrite would change nothing.
#include "ProfileText.h"
#include "TextRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace resolution;

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;

[[noreturn]] void Fail(const char* what, ProfileMarks mark)
{
    std::fprintf(stderr, "profile_sections: %s (UTF-8 mark %s)\n", what, mark == ProfileMarks::Wine ? "read" : "ignored");
    std::abort();
}

// No NUL or line end inside, no blank at either end.
bool Clean(std::string_view text)
{
    return text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos &&
           (text.empty() || (!rules::IsWineBlank(text.front()) && !rules::IsWineBlank(text.back())));
}

enum class Encoding { Bytes, Utf8, Utf16Le, Utf16Be };

Encoding EncodingOf(std::string_view bytes, ProfileMarks mark)
{
    if (bytes.starts_with(rules::kUtf16LeMark))
        return Encoding::Utf16Le;
    if (mark == ProfileMarks::Wine && bytes.starts_with(rules::kUtf16BeMark))
        return Encoding::Utf16Be;
    if (mark == ProfileMarks::Wine && bytes.starts_with(rules::kUtf8Mark))
        return Encoding::Utf8;
    return Encoding::Bytes;
}

// The file as the profile functions write these sections: a header for each named one, every
// line, CRLF; in the encoding the file was read in, behind its mark.
std::string Rewritten(const std::vector<ProfileSection>& sections, Encoding encoding)
{
    std::string text;
    for (const ProfileSection& section : sections) {
        if (!section.name.empty())
            text.append("[").append(section.name).append("]\r\n");
        for (const std::string& line : section.lines)
            text.append(line).append("\r\n");
    }
    switch (encoding) {
    case Encoding::Bytes:
        return text;
    case Encoding::Utf8:
        return std::string(rules::kUtf8Mark) + text;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
        const bool little = encoding == Encoding::Utf16Le;
        return std::string(little ? rules::kUtf16LeMark : rules::kUtf16BeMark) +
               rules::Utf16Bytes(rules::Utf16(text), little);
    }
    }
    return text;
}

bool Same(const std::vector<ProfileSection>& a, const std::vector<ProfileSection>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].lines != b[i].lines)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return -1;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const ProfileMarks mark : {ProfileMarks::Wine, ProfileMarks::Windows}) {
        const std::string text = DecodedProfileFile(bytes, mark).text;
        const std::vector<ProfileSection> read = ProfileSections(text, ProfileParse::AsRead);
        if (read.empty() || !read.front().name.empty())
            Fail("no unnamed first section", mark);
        for (const ProfileSection& section : read) {
            for (const std::string& line : section.lines) {
                if (line.empty() || line.find_first_of("\r\n") != std::string::npos)
                    Fail("an empty line, or one that holds a line end", mark);
            }
        }

        const std::vector<ProfileSection> rewritten = ProfileSections(ProfileRewritten(text, 2), ProfileParse::AsWritten);
        if (rewritten.empty() || !rewritten.front().name.empty())
            Fail("no unnamed first section after two rewrites", mark);
        for (std::size_t i = 0; i < rewritten.size(); ++i) {
            if (!Clean(rewritten[i].name) || (i > 0 && rewritten[i].name.empty()))
                Fail("a section name that a rewrite would change", mark);
            for (const std::string& line : rewritten[i].lines) {
                if (line.empty() || !Clean(line))
                    Fail("a line that a rewrite would change", mark);
            }
        }

        const Encoding encoding = EncodingOf(bytes, mark);
        const std::string again = Rewritten(rewritten, encoding);
        // An unmarked file whose rewrite starts with a mark's bytes is taken in that mark's
        // encoding by the next read; the lines it had are not what that read sees.
        if (encoding == Encoding::Bytes && EncodingOf(again, mark) != Encoding::Bytes)
            continue;
        if (!Same(ProfileSections(DecodedProfileFile(again, mark).text, ProfileParse::AsRead), rewritten))
            Fail("the file two rewrites leave reads differently", mark);
    }
    return 0;
}
