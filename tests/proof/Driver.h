// What every run of generated files shares: which seeds it takes, from the environment, whether it
// stops at its first fault, and how a failure is shown, shrunk to the smallest part of its file
// that still fails alike.
//   <PREFIX>_FILES  how many files        <PREFIX>_SEED  the first file's seed (default:
//   TOLVIMAR_COMMIT_SEED, which the build derives from the commit, else 1)
//   TOLVIMAR_PROFILE_SHARD  "i/n": the i-th (from 0) of n runs of the seeds, where a run is sharded
//   TOLVIMAR_PROFILE_FIRST_FAULT  set: stop at the first fault, without shrinking it
#pragma once

#include "FileGenerator.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace proof {

struct Seeds {
    unsigned files = 0, first = 1, shard = 0, shards = 1;
    unsigned Begin() const { return first + files / shards * shard; }
    unsigned End() const { return shard + 1 == shards ? first + files : first + files / shards * (shard + 1); }
};

// Anything but digits, or a shard not "i/n" with i below n, throws std::invalid_argument.
Seeds SeedsFromEnvironment(const std::string& prefix, unsigned defaultFiles, bool sharded = false);

bool FirstFaultOnly();

// A failure as a run shows it: where it was met and its fault, then, unless only the first fault
// is asked for, the file and the smallest part of it that `failsAlike` still fails within the
// budget, and what that part gives (`describe`).
std::string FailureShown(const std::string& where, const std::string& fault, const Sample& sample,
                         const std::function<bool(const Sample&)>& failsAlike,
                         const std::function<std::string(const Sample&)>& describe, std::chrono::seconds budget);

} // namespace proof
