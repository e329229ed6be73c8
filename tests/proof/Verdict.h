// What a verdict on one save says, whichever platform it was saved on, and the checks every
// verdict makes alike: a pure function of what was observed, so that its rows run natively.
#pragma once

#include <optional>
#include <string>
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

// Bytes as a failure shows them, a missing file as such.
std::string ShownFile(const std::optional<std::string>& bytes);

// A refusal holds only with the one message and every byte kept (a missing file still missing):
// the fault where it does not, else nothing.
std::optional<Verdict> RefusalFault(const Verdict& verdict, const std::string& error, const std::string& path,
                                    const std::optional<std::string>& program, const std::optional<std::string>& before);

} // namespace proof
