// The save against the platform itself, on generated files. The program saves one copy of each
// file; the platform's own writer sets the two keys in another, width then height, as the program
// asks it to. The program must leave exactly what the platform's writer left, or refuse with every
// byte kept where that writer lost something: an entry the platform's reader read before, a line
// of the file, or, on a full disk, anything at all. Only the platform's writer and reader and the
// small line rule of the verdict decide; none of the program's reading rules does.
//
// Both sides drop the platform's cached copy of the file after each write, as the program does:
// the second write then always reads the file the first one wrote. Without that, whether it does
// depends on the time between the writes (Wine trusts its copy of a file only once it is old
// enough), and so does the result in a file with a NUL, whose names and values a rewrite cuts short.
//
//   TOLVIMAR_PROFILE_FILES  how many files (default: TOLVIMAR_PROFILE_FILES_DEFAULT)
//   TOLVIMAR_PROFILE_SEED   the first file's seed (default: TOLVIMAR_COMMIT_SEED, which the
//                           build derives from the commit, else 1)
//   TOLVIMAR_PROFILE_SHARD  "i/n": this process takes the i-th (from 0) of n runs of the seeds
//   TOLVIMAR_PROFILE_FIRST_FAULT  set: stop at the first fault, without shrinking it
// Each failure names its own seed; the files of tests/proof/once-failed run every time. The files
// come from tests/proof/FileGenerator.h, the observation from PlatformRunner.h, the verdict from
// WineVerdict.h.
#include "Driver.h"
#include "FileGenerator.h"
#include "FileShapes.h"
#include "PlatformRunner.h"
#include "Records.h"
#include "SmallDisk.h"
#include "TextRules.h"
#include "WideText.h"
#include "WineVerdict.h"
#include "Shown.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#ifndef TOLVIMAR_PROFILE_FILES_DEFAULT
#define TOLVIMAR_PROFILE_FILES_DEFAULT 2000
#endif
// Of the small files cut at every unit, every how many are: all of them at native speed.
#ifndef TOLVIMAR_EVERY_CUT_FILE_STRIDE
#define TOLVIMAR_EVERY_CUT_FILE_STRIDE 1
#endif

namespace proof {
// The files of tests/proof/once-failed by name, as the build read them.
std::map<std::string, std::string> OnceFailedFiles();
} // namespace proof

namespace {

using proof::Coverage;
using proof::Encoding;
using proof::FileShape;
using proof::Kind;
using proof::Resave;
using proof::Sample;
using proof::ScreenSize;
using proof::WineObservation;
using proof::WineVerdict;

// Files that once failed the save against the platform, kept as they were generated, each with
// what the sample made of it needs beside its bytes and what it showed.
struct OnceFailed {
    const char* file;
    Kind kind;
    Encoding encoding;
    std::size_t cut; // on a full disk, scaled to the room there is
    ScreenSize size;
    const char* showed;
};

const OnceFailed kOnceFailed[] = {
    {"0017-latin1-letters-in-a-name.ini", Kind::Generated, Encoding::Ansi, 0, {"1280", "1024"},
     "an ANSI file with Latin-1 letters in a name: the rules take bytes, the reader the code page"},
    {"0025-full-disk-cut-the-last-line-end.ini", Kind::FullDisk, Encoding::Ansi, 123078, {"1600", "1024"},
     "a full disk that cut only the last line's end: no loss a reader sees"},
    {"0147-nul-in-a-section-name.ini", Kind::Generated, Encoding::Ansi, 0, {"1024", "768"},
     "\"[I \\0ntro]\" rewritten as \"[I ]\", read as \"I\", found behind \"[i]\": an entry lost"},
    {"0576-odd-length-utf16.ini", Kind::Generated, Encoding::Utf16Le, 0, {"1600", "1024"},
     "a UTF-16 file of odd length: what lies beyond the file differs between the writes"},
    {"3447-entry-after-a-key-a-nul-emptied.ini", Kind::Generated, Encoding::Ansi, 0, {"1024", "768"},
     "an entry after a key a NUL made empty, dropped by the rewrite"},
    {"5223-odd-length-utf16-written-back.ini", Kind::Player, Encoding::Utf16Le, 0, {"1600", "1024"},
     "a UTF-16 file of odd length whose unknowable character the writer wrote back"},
    {"6617-nul-in-the-video-header.ini", Kind::Generated, Encoding::Ansi, 0, {"640", "400"},
     "\"[VIDEO \\0]\" rewritten, found as Video: its ScreenHeight is the key the save sets"},
    {"31511190-video-added-beside-a-later-one.ini", Kind::FullDisk, Encoding::Ansi, 1047583, {"640", "480"},
     "\"[VIDEO\\t \\0]\" not Video for the width, which adds [Video]; the rewrite makes it Video for the "
     "height: an added Video beside one found later is no loss"},
};

// The sample a file that once failed stands for: its lines as they end, in WTF-8 where it is
// UTF-16, and a UTF-16 file's odd last byte apart.
Sample SampleOf(const OnceFailed& once, std::string bytes)
{
    Sample sample;
    sample.seed = static_cast<unsigned>(std::stoul(once.file));
    sample.kind = once.kind;
    sample.encoding = once.encoding;
    sample.cut = once.cut;
    std::string text;
    switch (once.encoding) {
    case Encoding::Ansi:
        text = bytes;
        break;
    case Encoding::Utf8:
        text = bytes.substr(3);
        break;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
        if (bytes.size() % 2 == 1) {
            sample.oddByte = bytes.substr(bytes.size() - 1);
            bytes.pop_back();
        }
        std::u16string units;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
            units += static_cast<char16_t>(once.encoding == Encoding::Utf16Le ? b << 8 | a : a << 8 | b);
        }
        text = rules::Utf8(units);
        break;
    }
    }
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        end += end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : end < text.size() ? 1 : 0;
        sample.lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return sample;
}

// The classes of files a run must meet, the generator's shapes made under Wine among them.
Coverage RunCoverage()
{
    std::vector<Coverage::Class> classes = {
        {"files", "{} files: "}, {"saved", "{} saved, ", "saves"}, {"refused", "{} refused", "refusals"},
        {"demanded", " ({} refusals the platform demanded)", "refusals demanded"},
        {"resavedOne", "; re-saves of one value {}", "re-saves of one value"}, {"resavedBoth", ", of both {}", "re-saves of both"},
        {"fullDisk", "; full disk {}"}, {"fullDiskCuts", ", of which cut {}", "full-disk cuts"}};
    for (const FileShape& shape : proof::FileShapes()) {
        if (shape.underWine)
            classes.push_back({shape.name, shape.wineShown, shape.wineLacks});
    }
    const std::vector<Coverage::Class> rest = {
        {"withNul", "; with a NUL {}", "files with a NUL"}, {"utf16", ", UTF-16 {}", "UTF-16 files"},
        {"oddUtf16", " (odd length {})", "UTF-16 files of odd length"}, {"overAMegabyte", ", over 1 MB {}", "files over 1 MB"},
        {"missing", ", missing {}", "missing files"}, {"nulsOnly", ", NULs only {}", "files of NULs only"},
        {"players", ", players' files {}", "players' files"}, {"recorded", "; recorded {}", "", "recorded"}};
    classes.insert(classes.end(), rest.begin(), rest.end());
    return Coverage(std::move(classes));
}

void Count(Coverage& coverage, const Sample& sample, const WineObservation& o, const WineVerdict& verdict)
{
    coverage.Count("files");
    coverage.Count(verdict.saved ? "saved" : "refused");
    coverage.Count("demanded", verdict.demanded);
    coverage.Count("resavedOne", o.resaved == Resave::One);
    coverage.Count("resavedBoth", o.resaved == Resave::Both);
    coverage.Count("fullDisk", o.fullDisk);
    coverage.Count("fullDiskCuts", verdict.cut);
    // The verdict's own word that the cut took the last line made for it, and nothing else.
    for (const FileShape& shape : proof::FileShapes()) {
        if (shape.underWine)
            coverage.Count(shape.name, sample.shape == &shape && verdict.duplicateCut);
    }
    coverage.Count("withNul", sample.HasNul());
    coverage.Count("utf16", sample.encoding == Encoding::Utf16Le || sample.encoding == Encoding::Utf16Be);
    coverage.Count("oddUtf16", !sample.oddByte.empty());
    coverage.Count("overAMegabyte", sample.Bytes().size() > 1000000);
    coverage.Count("missing", sample.missing);
    coverage.Count("nulsOnly", sample.kind == Kind::Nuls);
    coverage.Count("players", sample.kind == Kind::Player || sample.kind == Kind::Big);
}

// A file to save: a generated one, or one that once failed, with its own size.
struct Case {
    Sample sample;
    std::optional<ScreenSize> size;
    std::string replay; // how to run it alone, or where it is kept
};

// The files that once failed, each beside its row; a file without a row, or a row without a file,
// fails the run.
void AddOnceFailed(std::vector<Case>& cases)
{
    std::map<std::string, std::string> stored = proof::OnceFailedFiles();
    for (const OnceFailed& once : kOnceFailed) {
        const auto found = stored.find(once.file);
        if (found == stored.end()) {
            ADD_FAILURE() << "no file tests/proof/once-failed/" << once.file;
            continue;
        }
        Case run{SampleOf(once, found->second), once.size, std::string("tests/proof/once-failed/") + once.file};
        EXPECT_EQ(run.sample.Bytes(), found->second) << once.file << ": the sample is not the file";
        cases.push_back(std::move(run));
        stored.erase(found);
    }
    for (const auto& [name, bytes] : stored)
        ADD_FAILURE() << "tests/proof/once-failed/" << name << " has no row in kOnceFailed";
}

// The run's own seeds: each shard a run of its own, so that each meets every kind of file.
std::vector<Case> GeneratedCases(const proof::Seeds& seeds)
{
    std::vector<Case> cases;
    for (unsigned seed = seeds.Begin(); seed < seeds.End(); ++seed)
        cases.push_back({proof::Generator(seed).Next(seed), std::nullopt,
                         "TOLVIMAR_PROFILE_SEED=" + std::to_string(seed) + " TOLVIMAR_PROFILE_FILES=1"});
    return cases;
}

// One file saved on the platform, judged, counted and, where asked, recorded. Returns whether it
// failed.
bool SaveOne(const Case& run, proof::PlatformRunner& runner, Coverage& coverage, proof::RecordWriter* records)
{
    proof::SaveRecord record{"wine", run.replay, run.sample.seed};
    const WineObservation observed = runner.Observe(run.sample, run.size, records ? &record.tape : nullptr);
    const WineVerdict verdict = proof::JudgeWineSave(observed);
    Count(coverage, run.sample, observed, verdict);
    if (records) {
        // Whether it plays again as it went is judged natively (judge_records --as-recorded).
        record.wine = observed;
        record.verdict = verdict;
        coverage.Count("recorded");
        records->Write(record);
        records->Forget(); // no two files of the platform's are alike
    }
    if (!verdict.fault)
        return false;
    const auto judge = [&](const Sample& sample) { return proof::JudgeWineSave(runner.Observe(sample, run.size)); };
    ADD_FAILURE() << proof::FailureShown(
        "file of seed " + std::to_string(run.sample.seed) + " (" + run.replay + ")", *verdict.fault, run.sample,
        [&](const Sample& without) { return judge(without).kind == verdict.kind; },
        [&](const Sample& smallest) { return "\n  which gives: " + judge(smallest).fault.value_or("no fault"); },
        std::chrono::seconds(90));
    return true;
}

} // namespace

TEST(ProfileDifferential, TheSaveIsThePlatformsOrARefusalThePlatformDemands)
{
    std::string error;
    const std::optional<proof::Seeds> seeds =
        proof::SeedsFromEnvironment("TOLVIMAR_PROFILE", TOLVIMAR_PROFILE_FILES_DEFAULT, error, true);
    ASSERT_TRUE(seeds) << error;
    const std::string folder = proof::ScratchFolder("tolvimar-differential");
    ASSERT_FALSE(folder.empty()) << "no folder of its own in the temporary folder";
    SmallDisk disk("differential");
    std::vector<Case> cases = GeneratedCases(*seeds);
    const std::size_t ownSeeds = cases.size();
    if (seeds->shard == 0)
        AddOnceFailed(cases);

    // Each save recorded, where asked, for the save's faults to be judged against natively.
    std::optional<proof::RecordWriter> records;
    if (const std::string where = proof::RecordsFolder(); !where.empty()) {
        records.emplace(where + "/wine-shard" + std::to_string(seeds->shard) + ".rec");
        ASSERT_TRUE(records->Good()) << "records cannot be written in " << where;
    }
    proof::PlatformRunner runner(folder, disk);
    Coverage coverage = RunCoverage();
    int failures = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const Case& run : cases) {
        if (failures >= 3 || (failures > 0 && proof::FirstFaultOnly()))
            break;
        failures += SaveOne(run, runner, coverage, records ? &*records : nullptr);
    }
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "profile differential: "
              << (ownSeeds == 0 ? std::string("no seeds of its own")
                                : "seeds " + std::to_string(seeds->Begin()) + " to " +
                                      std::to_string(cases[ownSeeds - 1].sample.seed))
              << " and " << cases.size() - ownSeeds << " that once failed; " << coverage.Line() << "; " << seconds << " s\n";
    if (!disk.Here())
        std::cout << "profile differential: no full-disk saves: " << disk.missing << "\n";
    // A run long enough to meet every class must have met each.
    if (ownSeeds >= 100 && failures == 0) {
        for (const std::string& empty : coverage.Empty())
            ADD_FAILURE() << "no " << empty << " in " << ownSeeds << " files: the run proved nothing of them";
    }
    RemoveDirectoryW(Wide(folder).c_str());
}

// Where a full disk cuts the rewrite is where the room its old pages leave runs out: for a small
// file of each shape made here and of no shape in each encoding, every cut, each recorded with
// the run's other saves. The shards share the files.
TEST(ProfileDifferential, SmallFilesCutAtEveryUnitOfWhatTheWritesAdd)
{
    std::string error;
    const std::optional<proof::Seeds> seeds =
        proof::SeedsFromEnvironment("TOLVIMAR_PROFILE", TOLVIMAR_PROFILE_FILES_DEFAULT, error, true);
    ASSERT_TRUE(seeds) << error;
    const std::string folder = proof::ScratchFolder("tolvimar-every-cut");
    ASSERT_FALSE(folder.empty()) << "no folder of its own in the temporary folder";
    SmallDisk disk("every-cut");
    if (!disk.Here())
        GTEST_SKIP() << "no small disk: " << disk.missing;
    // One cut of one file, as a failure or a record names it to run again.
    std::optional<std::size_t> onlyCut;
    if (const char* cut = std::getenv("TOLVIMAR_PROFILE_CUT"); cut && *cut)
        onlyCut = std::stoul(cut);
    const auto generate = [](unsigned seed) { return proof::Generator(seed).Next(seed); };
    const std::vector<Sample> small =
        onlyCut ? std::vector<Sample>{generate(seeds->first)} : proof::SmallFilesOfEveryShape(seeds->first, true, 160, 20000, generate);
    std::optional<proof::RecordWriter> records;
    if (const std::string where = proof::RecordsFolder(); !where.empty()) {
        records.emplace(where + "/wine-every-cut-shard" + std::to_string(seeds->shard) + ".rec");
        ASSERT_TRUE(records->Good()) << "records cannot be written in " << where;
    }
    proof::PlatformRunner runner(folder, disk);
    Coverage coverage = RunCoverage();
    const auto start = std::chrono::steady_clock::now();
    std::size_t files = 0;
    for (std::size_t i = seeds->shard; i < small.size(); i += seeds->shards * TOLVIMAR_EVERY_CUT_FILE_STRIDE) {
        const Sample& sample = small[i];
        ++files;
        const std::size_t cuts = onlyCut ? *onlyCut : runner.CutsOf(sample);
        for (std::size_t cut = onlyCut.value_or(1); cut <= cuts; ++cut) {
            const std::string replay = "TOLVIMAR_PROFILE_SEED=" + std::to_string(sample.seed) + " TOLVIMAR_PROFILE_CUT=" +
                                       std::to_string(cut) + " --gtest_filter=*SmallFilesCut*";
            proof::SaveRecord record{"wine", replay, sample.seed};
            const WineObservation observed = runner.Observe(sample, std::nullopt, records ? &record.tape : nullptr, cut);
            const WineVerdict verdict = proof::JudgeWineSave(observed);
            Count(coverage, sample, observed, verdict);
            if (records) {
                record.wine = observed;
                record.verdict = verdict;
                coverage.Count("recorded");
                records->Write(record);
                records->Forget();
            }
            if (verdict.fault) {
                ADD_FAILURE() << "file of seed " << sample.seed << ", cut by " << cut << " (" << replay
                              << "): " << *verdict.fault;
                break;
            }
        }
    }
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "profile every cut: " << files << " small files of " << small.size() << " (each shape made here, and no shape in each encoding), every cut: "
              << coverage.Line() << "; " << seconds << " s\n";
    EXPECT_EQ(small.size(), 4 + static_cast<std::size_t>(std::count_if(proof::FileShapes().begin(), proof::FileShapes().end(),
                                                                      [](const proof::FileShape& s) { return s.underWine; })))
        << "a class met in no file of the search";
    RemoveDirectoryW(Wide(folder).c_str());
}
