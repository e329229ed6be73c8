#include "Driver.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace proof {

Seeds SeedsFromEnvironment(const std::string& prefix, unsigned defaultFiles, bool sharded)
{
    Seeds seeds;
    seeds.files = NumberFromEnvironment((prefix + "_FILES").c_str(), defaultFiles);
    seeds.first = NumberFromEnvironment((prefix + "_SEED").c_str(), NumberFromEnvironment("TOLVIMAR_COMMIT_SEED", 1));
    if (const char* text = std::getenv("TOLVIMAR_PROFILE_SHARD"); sharded && text && *text) {
        if (std::sscanf(text, "%u/%u", &seeds.shard, &seeds.shards) != 2 || seeds.shards == 0 || seeds.shard >= seeds.shards)
            throw std::invalid_argument(std::string("TOLVIMAR_PROFILE_SHARD is not i/n: \"") + text + "\"");
    }
    return seeds;
}

bool FirstFaultOnly() { return std::getenv("TOLVIMAR_PROFILE_FIRST_FAULT") != nullptr; }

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

} // namespace proof
