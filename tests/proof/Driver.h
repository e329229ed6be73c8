// What every run of generated files shares: which seeds it takes, from the environment, whether it
// stops at its first fault, how a failure is shown, shrunk to the smallest part of its file that
// still fails alike, and the line of what the run covered.
//   <PREFIX>_FILES  how many files        <PREFIX>_SEED  the first file's seed (default:
//   TOLVIMAR_COMMIT_SEED, which the build derives from the commit, else 1)
//   TOLVIMAR_PROFILE_SHARD  "i/n": the i-th (from 0) of n runs of the seeds, where a run is sharded
//   TOLVIMAR_PROFILE_FIRST_FAULT  set: stop at the first fault, without shrinking it
#pragma once

#include "FileGenerator.h"
#include "Shown.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace proof {

struct Seeds {
    unsigned files = 0, first = 1, shard = 0, shards = 1;
    unsigned Begin() const { return first + files / shards * shard; }
    unsigned End() const { return shard + 1 == shards ? first + files : first + files / shards * (shard + 1); }
};

// Nothing, with `error` saying why, where a count or a seed holds anything but digits or a shard
// is not "i/n" with i below n.
std::optional<Seeds> SeedsFromEnvironment(const std::string& prefix, unsigned defaultFiles, std::string& error,
                                          bool sharded = false);

bool FirstFaultOnly();

// The failing sample with as many of its lines taken away as keep it failing alike: runs of lines
// first, halving their length down to single lines, within `budget` (else `outOfTime`, and the
// smallest reached).
Sample Smallest(Sample sample, const std::function<bool(const Sample&)>& failsAlike, std::chrono::seconds budget,
                bool& outOfTime);

// A failure as a run shows it: where it was met and its fault, then, unless only the first fault
// is asked for, the file and the smallest part of it that `failsAlike` still fails within the
// budget, and what that part gives (`describe`).
std::string FailureShown(const std::string& where, const std::string& fault, const Sample& sample,
                         const std::function<bool(const Sample&)>& failsAlike,
                         const std::function<std::string(const Sample&)>& describe, std::chrono::seconds budget);

// What a run covered: a count for each class of files, in the order its line shows them.
class Coverage {
public:
    struct Class {
        // `shown`: its part of the line, "{}" where the count goes; `required`: where not empty,
        // what a run long enough that met none of it lacks; `shownWith`: where not empty, it is
        // shown only where the class of this key counted any.
        Class(std::string key, std::string shown, std::string required = "", std::string shownWith = "")
            : key(std::move(key)), shown(std::move(shown)), required(std::move(required)), shownWith(std::move(shownWith))
        {
        }
        std::string key, shown, required, shownWith;
        int count = 0;
    };

    explicit Coverage(std::vector<Class> classes) : classes_(std::move(classes)) {}

    void Count(std::string_view key, bool counted = true);
    int Of(std::string_view key) const;
    // Adds what another run covered, class by class, to the classes of the same keys here.
    void Add(const Coverage& other);

    std::string Line() const;
    // What a run long enough to meet every class lacks.
    std::vector<std::string> Empty() const;

private:
    std::size_t IndexOf(std::string_view key) const;

    std::vector<Class> classes_;
};

} // namespace proof
