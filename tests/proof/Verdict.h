// What a verdict on one save says, whichever platform it was saved on, and the checks every
// verdict makes alike: a pure function of what was observed, so that its rows run natively.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace proof {

struct Verdict {
    std::optional<std::string> fault;
    std::string kind;                      // of the fault: the shrinker keeps this one
    bool saved = false;                    // the program kept its save
    bool demanded = false;                 // the platform's writer lost something: a refusal was due
    bool cut = false;                      // a full disk cut what the writer wrote
    bool duplicateCut = false;             // the cut took a later duplicate of a key in [Video] alone
    std::string loss;                      // what the writer lost, if anything
    std::vector<std::u16string> lostLines; // the lines among it
};

Verdict Fault(Verdict verdict, const std::string& kind, const std::string& detail);

// Which byte-order marks a platform reads: Wine's reader takes a UTF-8 mark and both UTF-16 ones;
// Windows' only the little-endian UTF-16 one, and the rest of a file byte by byte.
enum class MarksRead { Wine, Windows };

// A file's lines by the verdicts' one small rule: decoded as the platform reads its mark (a
// file without one byte for byte, as both sides of a comparison come from the same writer), lines
// ending at CR and LF, Wine's blanks round them taken away, and blank lines. Windows' reader takes
// a UTF-16 file's odd last byte as one more unit.
std::vector<std::u16string> VerdictLines(const std::optional<std::string>& file, MarksRead marks);

// The texts of `had` that `has` lacks, one for one, each compared as `compared` makes it.
template <class Text, class Compared = std::identity>
std::vector<Text> Lacking(const std::vector<Text>& had, const std::vector<Text>& has, Compared compared = {})
{
    std::map<Text, int> count;
    for (const Text& text : has)
        ++count[compared(text)];
    std::vector<Text> lacking;
    for (const Text& text : had) {
        if (count[compared(text)]-- <= 0)
            lacking.push_back(text);
    }
    return lacking;
}

// `lost` without the first of each of the two keys of [Video], as `keyIs(text, key)` finds them:
// the write replaced those.
template <class Text, class KeyIs>
std::vector<Text> WithoutTheTwoReplaced(std::vector<Text> lost, KeyIs keyIs)
{
    for (const std::u16string_view key : {u"ScreenWidth", u"ScreenHeight"}) {
        const auto replaced = std::find_if(lost.begin(), lost.end(), [&](const Text& text) { return keyIs(text, key); });
        if (replaced != lost.end())
            lost.erase(replaced);
    }
    return lost;
}

// Bytes as a failure shows them, a missing file as such.
std::string ShownFile(const std::optional<std::string>& bytes);

// A refusal holds only with the one message and every byte kept (a missing file still missing):
// the fault where it does not, else nothing.
std::optional<Verdict> RefusalFault(const Verdict& verdict, const std::string& error, const std::string& path,
                                    const std::optional<std::string>& program, const std::optional<std::string>& before);

} // namespace proof
