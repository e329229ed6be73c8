/*
 * Gives a run over seeded files its settings, its failure report and its tally of coverage. The
 * environment sets the number of files, the first seed and the shard, and a malformed value comes
 * back as an error text, not an exception. A failing sample is cut down by trying removals against
 * the caller's own test within a time budget, then shown beside the whole file. Coverage keeps
 * counters under fixed keys, which are counted and merged first and then read as a summary line
 * and a list of required classes still at zero.
 */
#include "Driver.h"
#include "Shown.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace proof {

namespace {

// A count or a seed from the environment: digits only, else std::invalid_argument.
unsigned NumberFromEnvironment(const char* name, unsigned fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    // strtoul also takes leading blanks and a sign, so "-1" would come back as a huge value; hence
    // the digit check on the first character. "12x" fails because end stops at the x.
    if (*end != '\0' || !std::isdigit(static_cast<unsigned char>(*text)) || value > 0xFFFFFFFFul)
        throw std::invalid_argument(std::string(name) + " is not a number: \"" + text + "\"");
    return static_cast<unsigned>(value);
}

Seeds SeedsOrThrow(const std::string& prefix, unsigned defaultFiles, bool sharded)
{
    Seeds seeds;
    seeds.files = NumberFromEnvironment((prefix + "_FILES").c_str(), defaultFiles);
    // The prefix's own seed wins, then the commit's, then 1. The inner call runs first in any
    // case, so a malformed commit seed is refused even when the other is set.
    seeds.first = NumberFromEnvironment((prefix + "_SEED").c_str(), NumberFromEnvironment("TOLVIMAR_COMMIT_SEED", 1));
    if (const char* text = std::getenv("TOLVIMAR_PROFILE_SHARD"); sharded && text && *text) {
        // Shards count from zero: of four, "0/4" to "3/4" are taken and "4/4" is refused.
        if (std::sscanf(text, "%u/%u", &seeds.shard, &seeds.shards) != 2 || seeds.shards == 0 || seeds.shard >= seeds.shards)
            throw std::invalid_argument(std::string("TOLVIMAR_PROFILE_SHARD is not i/n: \"") + text + "\"");
    }
    return seeds;
}

} // namespace

std::optional<Seeds> SeedsFromEnvironment(const std::string& prefix, unsigned defaultFiles, std::string& error,
                                          bool sharded)
{
    try {
        return SeedsOrThrow(prefix, defaultFiles, sharded);
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return std::nullopt;
    }
}

// Being set is enough: a value of "0" turns it on too.
bool FirstFaultOnly() { return std::getenv("TOLVIMAR_PROFILE_FIRST_FAULT") != nullptr; }

Sample Smallest(Sample sample, const std::function<bool(const Sample&)>& failsAlike, std::chrono::seconds budget,
                bool& outOfTime)
{
    const auto deadline = std::chrono::steady_clock::now() + budget;
    outOfTime = false;
    // Tries one pass at each length, halving it: 8 lines are cut in runs of 4, 2 and 1. After a
    // removal that still fails alike, at stays put, since the next lines have moved up to it;
    // otherwise it steps over the run.
    for (std::size_t run = std::max<std::size_t>(sample.lines.size() / 2, 1); run >= 1; run /= 2) {
        for (std::size_t at = 0; at < sample.lines.size();) {
            if (std::chrono::steady_clock::now() >= deadline) {
                outOfTime = true;
                return sample;
            }
            Sample without = sample;
            const auto from = without.lines.begin() + static_cast<std::ptrdiff_t>(at);
            without.lines.erase(from, from + static_cast<std::ptrdiff_t>(std::min(run, sample.lines.size() - at)));
            if (failsAlike(without))
                sample = without;
            else
                at += run;
        }
        if (run == 1)
            break;
    }
    return sample;
}

std::string FailureShown(const std::string& where, const std::string& fault, const Sample& sample,
                         const std::function<bool(const Sample&)>& failsAlike,
                         const std::function<std::string(const Sample&)>& describe, std::chrono::seconds budget)
{
    if (FirstFaultOnly()) // enough to show a fault is caught
        return where + ": " + fault;
    bool outOfTime = false;
    const Sample smallest = Smallest(sample, failsAlike, budget, outOfTime);
    return where + ": " + fault + "\n  the file: " + Shown(sample.Bytes()) +
           (outOfTime ? "\n  shrinking ran out of its " + std::to_string(budget.count()) +
                            " s; the smallest failing part reached: "
                      : std::string("\n  its smallest failing part: ")) +
           Shown(smallest.Bytes()) + describe(smallest);
}

std::size_t Coverage::IndexOf(std::string_view key) const
{
    const auto found = std::find_if(classes_.begin(), classes_.end(), [&](const Class& c) { return c.key == key; });
    if (found == classes_.end())
        throw std::logic_error("no class of coverage \"" + std::string(key) + "\"");
    return static_cast<std::size_t>(found - classes_.begin());
}

// Adds one or nothing, but looks the key up either way, so an unknown key throws even when counted
// is false.
void Coverage::Count(std::string_view key, bool counted) { classes_[IndexOf(key)].count += counted; }

int Coverage::Of(std::string_view key) const { return classes_[IndexOf(key)].count; }

// Matches by key, not by position. A class that only the other side has is left out.
void Coverage::Add(const Coverage& other)
{
    for (Class& mine : classes_) {
        const auto theirs = std::find_if(other.classes_.begin(), other.classes_.end(),
                                         [&](const Class& c) { return c.key == mine.key; });
        if (theirs != other.classes_.end())
            mine.count += theirs->count;
    }
}

std::string Coverage::Line() const
{
    std::string line;
    for (const Class& c : classes_) {
        if (!c.shownWith.empty() && Of(c.shownWith) == 0)
            continue;
        std::string shown = c.shown;
        // Each shown text needs its "{}": without one, find gives npos and replace throws
        // std::out_of_range.
        shown.replace(shown.find("{}"), 2, std::to_string(c.count));
        line += shown;
    }
    return line;
}

std::vector<std::string> Coverage::Empty() const
{
    std::vector<std::string> empty;
    for (const Class& c : classes_) {
        if (!c.required.empty() && c.count == 0)
            empty.push_back(c.required);
    }
    return empty;
}

} // namespace proof
