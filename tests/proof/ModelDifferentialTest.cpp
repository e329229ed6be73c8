// The model of Wine's profile functions (WineProfile) against Wine itself, on generated files:
// the unit tests and the fuzzer trust the model to answer as Wine does, so it must not drift. For
// each file, Wine's writer sets the two keys in a real copy, width then height, each write followed
// by a flush, as the program asks; the model does the same to a copy of its own. Both must leave the
// same bytes, rewrite the file on the same writes, and then answer alike: the sections listed, the
// entries of each and the two keys of [Video].
//
// A UTF-16 file of odd length is left out and counted: the model reads its last byte with a zero,
// where Wine reads memory beyond the file (WineProfile.h). A full-disk file is taken without its cut,
// which the model's file system cannot make as the small disk does. Of the files over 1 MB only the
// first of a run is compared, and in the 32-bit suite none: the model reads the whole file anew
// for every call, seconds under Wine, and the size changes none of its rules.
//
//   TOLVIMAR_MODEL_FILES  how many files (default: TOLVIMAR_MODEL_FILES_DEFAULT)
//   TOLVIMAR_MODEL_SEED   the first file's seed (default: TOLVIMAR_COMMIT_SEED, else 1)
#include "Driver.h"
#include "FileGenerator.h"
#include "Files.h"
#include "MemoryFiles.h"
#include "WineProfile.h"
#include "WriterAlone.h"
#include "PlatformRunner.h"
#include "TextRules.h"
#include "WideText.h"
#include "Shown.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifndef TOLVIMAR_MODEL_FILES_DEFAULT
#define TOLVIMAR_MODEL_FILES_DEFAULT 2000
#endif

#ifndef TOLVIMAR_MODEL_BIG_FILES
#define TOLVIMAR_MODEL_BIG_FILES 1
#endif

namespace {

using proof::Coverage;
using proof::Sample;
using proof::ScreenSize;
using proof::Shown;

const std::string kModelPath = "C:\\Games\\Sun\\sun.ini";

// What one side left and answered after the save, all in UTF-8.
struct Outcome {
    std::optional<std::string> bytes;
    int rounds = 0; // how many of the two writes rewrote the file
    std::vector<std::string> names;
    // The entries of each listed name (in a file over 1 MB, of the first and last five alone), then
    // of the nameless part.
    std::vector<std::pair<std::string, std::vector<std::string>>> entries;
    std::string width, height;

    std::string Text() const
    {
        std::ostringstream text;
        text << "bytes: " << (bytes ? Shown(*bytes) : std::string("(no file)")) << "\n  rewrites: " << rounds
             << "\n  sections:";
        for (const auto& [name, lines] : entries) {
            text << "\n    [" << (name.empty() ? std::string("(nameless)") : Shown(name)) << "]";
            for (const std::string& line : lines)
                text << " {" << Shown(line) << "}";
        }
        text << "\n  ScreenWidth: {" << Shown(width) << "} ScreenHeight: {" << Shown(height) << "}";
        return text.str();
    }
};

// The first way the two differ, or nothing.
std::optional<std::string> Difference(const Outcome& wine, const Outcome& model)
{
    if (wine.bytes != model.bytes)
        return "bytes";
    if (wine.rounds != model.rounds)
        return "rewrites";
    if (wine.names != model.names)
        return "section names";
    if (wine.entries != model.entries)
        return "section entries";
    if (wine.width != model.width || wine.height != model.height)
        return "key values";
    return std::nullopt;
}

// Which of the listed sections have their entries compared: all, but in a file over 1 MB the first
// and last five alone, since the model reads the whole file anew for each (a second under Wine)
// and the generator's filler sections between them are all alike.
bool EntriesCompared(std::size_t index, std::size_t count, bool overAMegabyte)
{
    return !overAMegabyte || index < 5 || index + 5 >= count;
}

Outcome WineSide(const std::string& path, const Sample& sample, const ScreenSize& size)
{
    DeleteFileW(Wide(path).c_str());
    std::optional<std::string> bytes;
    if (!sample.missing) {
        bytes = sample.Bytes();
        EXPECT_TRUE(WriteWholeFile(SystemFileSystem(), path, *bytes));
        proof::MakeOld(path);
    }
    Outcome o;
    o.rounds = proof::SaveByThePlatform(path, size.first, size.second);
    o.bytes = proof::BytesIfAny(path);
    proof::MakeOld(path);
    const proof::ReaderView view = proof::ReadByThePlatform(path);
    for (std::size_t i = 0; i < view.size(); ++i) {
        const std::string name = rules::Utf8(view[i].first);
        if (i + 1 < view.size())
            o.names.push_back(name);
        if (i + 1 < view.size() && !EntriesCompared(i, view.size() - 1, bytes && bytes->size() > 1000000))
            continue;
        o.entries.emplace_back(name, std::vector<std::string>());
        for (const std::u16string& entry : view[i].second)
            o.entries.back().second.push_back(rules::Utf8(entry));
    }
    o.width = rules::Utf8(proof::ValueRead(path, L"ScreenWidth"));
    o.height = rules::Utf8(proof::ValueRead(path, L"ScreenHeight"));
    proof::Flush(path);
    DeleteFileW(Wide(path).c_str());
    return o;
}

Outcome ModelSide(const Sample& sample, const ScreenSize& size)
{
    MemoryFiles files;
    if (!sample.missing)
        files.files[kModelPath] = sample.Bytes();
    WineProfile profile(files);
    Outcome o;
    o.rounds = SaveByTheWriterAlone(profile, files, kModelPath, size.first, size.second);
    const auto found = files.files.find(kModelPath);
    o.bytes = found == files.files.end() ? std::nullopt : std::optional(found->second);
    o.names = profile.SectionNames(kModelPath);
    const bool overAMegabyte = !sample.missing && sample.Bytes().size() > 1000000;
    for (std::size_t i = 0; i < o.names.size(); ++i) {
        if (EntriesCompared(i, o.names.size(), overAMegabyte))
            o.entries.emplace_back(o.names[i], profile.SectionLines(o.names[i], kModelPath));
    }
    o.entries.emplace_back("", profile.SectionLines("", kModelPath));
    o.width = profile.ReadString("Video", "ScreenWidth", "", kModelPath);
    o.height = profile.ReadString("Video", "ScreenHeight", "", kModelPath);
    return o;
}

// A file as a failure shows it.
std::string FileShown(const Sample& sample)
{
    return sample.missing ? "(missing)" : sample.Bytes().empty() ? "(empty)" : Shown(sample.Bytes());
}

// What a run compared, and what it left out.
Coverage ModelCoverage()
{
    return Coverage({{"compared", "{} files compared"}, {"rewritten", " (rewritten {}"}, {"missing", ", missing {}"},
                     {"utf16", ", UTF-16 {}"}, {"withNul", ", with a NUL {}"}, {"big", ", over 1 MB {}"},
                     {"fullDisk", ", full-disk files without their cut {})"},
                     {"oddUtf16", "; left out: UTF-16 of odd length {}"},
                     {"bigLeftOut", ", over 1 MB beyond " + std::to_string(TOLVIMAR_MODEL_BIG_FILES) + " {}"}});
}

// The run's folder, where each file has a new name: Wine keeps no copy of it from an earlier one.
struct Folder {
    std::string path;
    unsigned files = 0;
    std::string NewFile(const char* name) { return path + "\\" + name + std::to_string(++files) + ".ini"; }
};

// The size the sample draws from what Wine reads of the file.
ScreenSize SizeReadByWine(Folder& folder, const Sample& sample)
{
    const std::string held = folder.NewFile("held");
    if (!sample.missing) {
        EXPECT_TRUE(WriteWholeFile(SystemFileSystem(), held, sample.Bytes()));
        proof::MakeOld(held);
    }
    const ScreenSize size = proof::SizeFor(sample, rules::Utf8(proof::ValueRead(held, L"ScreenWidth")),
                                           rules::Utf8(proof::ValueRead(held, L"ScreenHeight")));
    proof::Flush(held);
    DeleteFileW(Wide(held).c_str());
    return size;
}

std::optional<std::string> Compare(Folder& folder, const Sample& sample, const ScreenSize& size, Outcome& wine,
                                   Outcome& model)
{
    wine = WineSide(folder.NewFile("model"), sample, size);
    model = ModelSide(sample, size);
    return Difference(wine, model);
}

// The differing file and what each side made of it, then the same of its smallest part that still
// differs alike.
std::string DifferenceShown(Folder& folder, const Sample& sample, const ScreenSize& size, const std::string& difference,
                            const Outcome& wine, const Outcome& model)
{
    bool outOfTime = false;
    const Sample smallest = proof::Smallest(
        sample,
        [&](const Sample& without) {
            Outcome w, m;
            return Compare(folder, without, size, w, m) == difference;
        },
        std::chrono::seconds(60), outOfTime);
    Outcome smallWine, smallModel;
    Compare(folder, smallest, size, smallWine, smallModel);
    std::ostringstream shown;
    shown << "file of seed " << sample.seed << " (TOLVIMAR_MODEL_SEED=" << sample.seed << " TOLVIMAR_MODEL_FILES=1), size "
          << size.first << "x" << size.second << ": the model's " << difference << " differ from Wine's"
          << "\n  the file: " << FileShown(sample) << "\n  Wine's " << wine.Text() << "\n  the model's " << model.Text()
          << (outOfTime ? "\n  shrinking ran out of its 60 s; the smallest differing part reached: "
                        : "\n  its smallest differing part: ")
          << FileShown(smallest) << "\n  Wine's " << smallWine.Text() << "\n  the model's " << smallModel.Text();
    return shown.str();
}

// The file of one seed, unless it is left out, written and read by Wine and by the model, counted,
// and where the two differ shown. Returns whether they differ.
bool CompareOne(Folder& folder, unsigned seed, Coverage& coverage)
{
    const Sample sample = proof::Generator(seed).Next(seed);
    if (!sample.oddByte.empty()) {
        coverage.Count("oddUtf16");
        return false;
    }
    if (sample.kind == proof::Kind::Big && coverage.Of("big") >= TOLVIMAR_MODEL_BIG_FILES) {
        coverage.Count("bigLeftOut");
        return false;
    }
    const ScreenSize size = SizeReadByWine(folder, sample);
    Outcome wine, model;
    const std::optional<std::string> difference = Compare(folder, sample, size, wine, model);
    coverage.Count("compared");
    coverage.Count("rewritten", wine.rounds > 0);
    coverage.Count("missing", sample.missing);
    coverage.Count("utf16", sample.encoding == proof::Encoding::Utf16Le || sample.encoding == proof::Encoding::Utf16Be);
    coverage.Count("withNul", sample.HasNul());
    coverage.Count("big", sample.kind == proof::Kind::Big);
    coverage.Count("fullDisk", sample.kind == proof::Kind::FullDisk);
    if (!difference)
        return false;
    ADD_FAILURE() << DifferenceShown(folder, sample, size, *difference, wine, model);
    return true;
}

} // namespace

TEST(ModelDifferential, TheModelWritesAndReadsAsWineDoes)
{
    std::string error;
    const std::optional<proof::Seeds> seeds = proof::SeedsFromEnvironment("TOLVIMAR_MODEL", TOLVIMAR_MODEL_FILES_DEFAULT, error);
    ASSERT_TRUE(seeds) << error;
    Folder folder{proof::ScratchFolder("tolvimar-model")};
    ASSERT_FALSE(folder.path.empty()) << "no folder of its own in the temporary folder";
    Coverage coverage = ModelCoverage();
    int failures = 0;
    unsigned seed = seeds->first;
    const auto start = std::chrono::steady_clock::now();
    for (; seed < seeds->first + seeds->files && failures < 3; ++seed)
        failures += CompareOne(folder, seed, coverage);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "model differential: seeds " << seeds->first << " to " << seed - 1 << "; " << coverage.Line() << "; "
              << seconds << " s\n";
    RemoveDirectoryW(Wide(folder.path).c_str());
}
