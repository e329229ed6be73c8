/*
 * Builds the faults a verdict carries and splits a file into the lines that verdicts compare. A
 * refusal is checked against the file before and after it, and a broken one becomes a copy of the
 * verdict with its fault set.
 */
#include "Verdict.h"

#include "AllOrNothing.h"
#include "FileGenerator.h"
#include "IniFiles.h"
#include "TextRules.h"
#include "Shown.h"

#include <algorithm>

namespace proof {

// The detail is joined on as it stands, so it brings its own punctuation; `kind` stays free of it,
// so that faults differing only in detail compare alike.
Verdict Fault(Verdict verdict, const std::string& kind, const std::string& detail)
{
    verdict.kind = kind;
    verdict.fault = kind + detail;
    return verdict;
}

std::vector<std::u16string> VerdictLines(const std::optional<std::string>& file, MarksRead marks)
{
    std::string_view bytes = file ? std::string_view(*file) : std::string_view();
    std::u16string text;
    if (marks == MarksRead::Windows) {
        if (bytes.rfind(rules::kUtf16LeMark, 0) == 0) {
            text = rules::Utf16Units(bytes.substr(rules::kUtf16LeMark.size()));
            // The mark is two bytes, so the whole file's parity is also that of the text after it.
            if (bytes.size() % 2 == 1)
                text += rules::Latin1Units(bytes.substr(bytes.size() - 1));
        } else {
            text = rules::Latin1Units(bytes);
        }
    } else {
        if (bytes.rfind(rules::kUtf8Mark, 0) == 0)
            bytes.remove_prefix(rules::kUtf8Mark.size());
        const bool little = bytes.rfind(rules::kUtf16LeMark, 0) == 0;
        if (little || bytes.rfind(rules::kUtf16BeMark, 0) == 0)
            text = rules::Utf16Units(bytes.substr(2), little);
        else
            text = rules::Latin1Units(bytes);
    }
    std::vector<std::u16string> lines;
    for (std::size_t at = 0; at < text.size();) {
        // With no line end left, the search gives npos and the text's size stands in. In "a\r\nb"
        // the lines are "a", an empty one between CR and LF, which is dropped, and "b".
        const std::size_t end = std::min(text.find_first_of(u"\r\n", at), text.size());
        if (std::u16string line = rules::WineTrimmed(std::u16string_view(text).substr(at, end - at)); !line.empty())
            lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

std::string ShownFile(const std::optional<std::string>& bytes) { return Shown(bytes.value_or("(no file)")); }

std::optional<Verdict> RefusalFault(const Verdict& verdict, const std::string& error, const std::string& path,
                                    const std::optional<std::string>& program, const std::optional<std::string>& before)
{
    // Here nothing of the file system fails, so the put-back cannot have failed either.
    const std::string broken = RefusalBroken(error, path, before.has_value(), program == before, false);
    // `program == before` compares optionals, so a missing file that came back empty counts as
    // changed.
    if (broken.empty())
        return std::nullopt;
    if (broken == kRefusedNotAsItWas)
        return Fault(verdict, broken, ":\n  now: " + ShownFile(program));
    return Fault(verdict, "refused with another message", ": \"" + error + "\"");
}

} // namespace proof
