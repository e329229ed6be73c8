// The save against the model of Windows' profile functions (WindowsProfile.h), in every variant of
// what no source settles, on generated files. The program saves one copy of each file; the model's
// writer alone sets the two keys in another, width then height, each write followed by a flush, as
// the program asks. On a full disk (writes cut short yet reported done) both sides are cut alike.
// The program must leave exactly what that writer left, or refuse with every byte kept (a missing
// file still missing) where the writer lost something: a new value its reader does not read, an
// entry its reader gave before, or a line of the file by the small line rule below. Neither the
// program's reading rules nor its judges decide anything here.
//
//   TOLVIMAR_WINDOWS_FILES  how many files each variant saves (default: TOLVIMAR_WINDOWS_FILES_DEFAULT)
//   TOLVIMAR_WINDOWS_SEED   the first file's seed (default: TOLVIMAR_COMMIT_SEED, else 1)
//   TOLVIMAR_WINDOWS_VARIANT  the name of the one variant to run (default: all)
//   TOLVIMAR_WINDOWS_CUT    the small files' run: the file of TOLVIMAR_WINDOWS_SEED alone, cut at this byte
//   TOLVIMAR_PROFILE_FIRST_FAULT  set: stop at the first fault, without shrinking it
#include "Driver.h"
#include "FileGenerator.h"
#include "FileShapes.h"
#include "IniFiles.h"
#include "MemoryFiles.h"
#include "SaveCall.h"
#include "SysUtils.h"
#include "TextRules.h"
#include "WindowsProfile.h"
#include "WindowsVerdict.h"
#include "WriterAlone.h"
#include "Records.h"
#include "SaveTape.h"
#include "Shown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#ifndef TOLVIMAR_WINDOWS_FILES_DEFAULT
#define TOLVIMAR_WINDOWS_FILES_DEFAULT 600
#endif
// Of the variants, every how many the small files are cut at every byte in: all of them natively,
// fewer where the build runs many times slower.
#ifndef TOLVIMAR_EVERY_CUT_VARIANT_STRIDE
#define TOLVIMAR_EVERY_CUT_VARIANT_STRIDE 1
#endif

namespace {

using proof::Coverage;
using proof::Encoding;
using proof::FileShape;
using proof::Kind;
using proof::Sample;

using proof::JudgeWindowsSave;
using proof::Verdict;
using proof::WindowsLinesOf;
using Observed = proof::WindowsObservation;
using Reading = proof::WindowsReading;

const std::string& kPath = proof::kWindowsPath;

// --- The run: the program and the model's writer on one file --------------------------------------

std::optional<std::string> FileIn(const MemoryFiles& files)
{
    const auto found = files.files.find(kPath);
    return found == files.files.end() ? std::nullopt : std::optional(found->second);
}

void Place(MemoryFiles& files, const std::optional<std::string>& bytes)
{
    if (bytes)
        files.files[kPath] = *bytes;
}

Reading ReadByTheModel(const std::optional<std::string>& bytes, WindowsVariant variant)
{
    MemoryFiles files;
    Place(files, bytes);
    WindowsProfile reader(files, variant);
    Reading reading;
    for (const std::string& name : reader.SectionNames(kPath))
        reading.sections.emplace_back(name, reader.SectionLines(name, kPath));
    reading.sections.emplace_back("", reader.SectionLines("", kPath));
    reading.video = reader.SectionLines("Video", kPath);
    reading.width = reader.ReadString("Video", "ScreenWidth", "", kPath);
    reading.height = reader.ReadString("Video", "ScreenHeight", "", kPath);
    return reading;
}

// The model's writer alone, as the program asks it: width, then height, each followed by a flush.
// `largest`: the most bytes the file held after a write.
std::optional<std::string> SavedByTheWriter(const std::optional<std::string>& bytes, WindowsVariant variant,
                                            const std::string& width, const std::string& height,
                                            std::optional<std::size_t> cut, std::size_t* largest = nullptr)
{
    MemoryFiles files;
    Place(files, bytes);
    WindowsProfile writer(files, variant);
    writer.CutWritesAt(cut);
    SaveByTheWriterAlone(writer, files, kPath, width, height, [&] {
        if (largest)
            *largest = std::max(*largest, FileIn(files).value_or("").size());
    });
    return FileIn(files);
}

struct Outcome {
    Observed observed;
    std::optional<std::size_t> cut;
};

// Anywhere from nothing to the whole file; as the sample's shape has it sized; now and then the
// last line end alone. A cut of the file's tail is sized on the largest file a write made
// (`largest`): a later write that makes it smaller (a value shorter than the one before it) is
// then not cut again.
std::size_t CutFor(const Sample& sample, const std::string& roomy, std::size_t largest)
{
    const std::size_t shaped = proof::ShapedTail(sample, roomy, false);
    const std::size_t tail = shaped > 0              ? shaped
                           : sample.cut % 8 == 0 ? roomy.size() - proof::LastLineStart(roomy, false, true)
                                                 : 0;
    return tail > 0 ? largest - std::min(largest, tail) : sample.cut % (roomy.size() + 1);
}

// The program's save, in the model, its writes cut where the run's are; with a tape, what the
// model answered it recorded on it.
void SaveWithTheProgram(Outcome& run, WindowsVariant variant, proof::SaveTape* tape)
{
    Observed& o = run.observed;
    MemoryFiles files;
    Place(files, o.before);
    WindowsProfile model(files, variant);
    model.CutWritesAt(run.cut);
    std::optional<proof::RecordingProfile> recording;
    if (tape)
        recording.emplace(model, files, kPath);
    ProfileFunctions& profile = recording ? static_cast<ProfileFunctions&>(*recording) : model;
    o.error = SaveAndKeepMessage(kPath, o.width, o.height, profile, files);
    o.program = FileIn(files);
    if (tape)
        *tape = recording->Tape();
}

// The file before, what the model read of it, the size drawn, and the writer alone with room;
// `largest`: the most bytes the file held after a write.
Outcome Uncut(const Sample& sample, WindowsVariant variant, std::size_t& largest)
{
    Outcome run;
    Observed& o = run.observed;
    if (!sample.missing)
        o.before = sample.Bytes();
    o.readBefore = ReadByTheModel(o.before, variant);
    std::tie(o.width, o.height) = proof::SizeFor(sample, o.readBefore.width, o.readBefore.height);
    o.roomyWriter = SavedByTheWriter(o.before, variant, o.width, o.height, std::nullopt, &largest);
    return run;
}

// With a tape, what the model answered the program's save is recorded on it.
Outcome Observe(const Sample& sample, WindowsVariant variant, proof::SaveTape* tape = nullptr)
{
    std::size_t largest = 0;
    Outcome run = Uncut(sample, variant, largest);
    Observed& o = run.observed;
    if (sample.kind == Kind::FullDisk)
        run.cut = CutFor(sample, o.roomyWriter.value_or(""), largest);
    o.writer = run.cut ? SavedByTheWriter(o.before, variant, o.width, o.height, run.cut) : o.roomyWriter;
    o.readAfter = ReadByTheModel(o.writer, variant);
    SaveWithTheProgram(run, variant, tape);
    return run;
}

// --- What a run covered ---------------------------------------------------------------------------

// The classes of files each variant must meet, the shapes of the generator's table among them.
Coverage VariantCoverage()
{
    std::vector<Coverage::Class> classes = {
        {"files", "{} files: "}, {"saved", "{} saved, ", "saves"}, {"refused", "{} refused", "refusals"},
        {"demanded", " ({} refusals the writer's loss demanded)", "refusals demanded"},
        {"cuts", "; full-disk cuts {}", "full-disk cuts"}};
    for (const FileShape& shape : proof::FileShapes())
        classes.push_back({shape.name, shape.windowsShown, shape.windowsLacks});
    const std::vector<Coverage::Class> rest = {
        {"resavedOne", "; re-saves of one value {}", "re-saves of one value"}, {"resavedBoth", ", of both {}", "re-saves of both"},
        {"blanksRoundEquals", "; blanks round '=' in [Video] {}", "files with blanks round '=' in [Video]"},
        {"indentedKeys", ", indented keys {}", "files with indented keys"}, {"utf8Mark", ", UTF-8 mark {}", "files with a UTF-8 mark"},
        {"utf16", ", UTF-16 {}", "UTF-16 files"}, {"withNul", ", with a NUL {}", "files with a NUL"},
        {"duplicateKeys", ", duplicate keys in [Video] {}", "files with duplicate keys"},
        {"duplicateSections", ", duplicate sections {}", "files with duplicate sections"},
        // Where the variants' later points differ: which [Video] is written, lines a write may
        // drop, quotes an entry may lose, letters that may fold, a last byte that may be read.
        {"secondVideo", ", a second [Video] {}", "files with a second [Video]"},
        {"looseLines", ", loose lines in [Video] {}", "files with loose lines in [Video]"},
        {"quoted", ", quoted values in [Video] {}", "files with quoted values in [Video]"},
        {"capitals", ", names with \u0131 or \u017F {}", "files with names holding \u0131 or \u017F"},
        {"oddUtf16", ", UTF-16 of odd length {}", "UTF-16 files of odd length"},
        {"recorded", "; recorded {}", "", "recorded"}, {"alike", " (left out as alike another {})", "", "recorded"}};
    classes.insert(classes.end(), rest.begin(), rest.end());
    return Coverage(std::move(classes));
}

// What all the variants covered together.
Coverage AllVariantsCoverage()
{
    return Coverage({{"files", "{} files in all: "}, {"saved", "{} saved, "}, {"refused", "{} refused"},
                     {"demanded", " ({} demanded)"}, {"cuts", ", full-disk cuts {}"},
                     {"recorded", "; recorded {}", "", "recorded"}, {"alike", " (left out as alike another {})", "", "recorded"}});
}

// Whether a file of a shape counts in its class.
bool CountedIn(const FileShape& shape, const Outcome& run, const Verdict& verdict)
{
    const Observed& o = run.observed;
    switch (shape.counted) {
    case proof::Counted::All:
        return true;
    case proof::Counted::LastLineAlone: { // the cut took the line made for it, and nothing else
        const std::vector<std::u16string> had = WindowsLinesOf(o.before);
        return verdict.lostLines.size() == 1 && !had.empty() && verdict.lostLines[0] == had.back() &&
               o.readAfter.width == o.width && o.readAfter.height == o.height;
    }
    case proof::Counted::Cut:
        return o.writer != o.roomyWriter;
    case proof::Counted::NewValue:
        return verdict.loss.rfind("the new value", 0) == 0;
    }
    return false;
}

void Count(Coverage& coverage, const Sample& sample, const Outcome& run, const Verdict& verdict)
{
    const Observed& o = run.observed;
    coverage.Count("files");
    coverage.Count(o.error ? "refused" : "saved");
    coverage.Count("demanded", !verdict.loss.empty());
    coverage.Count("cuts", o.writer != o.roomyWriter);
    for (const FileShape& shape : proof::FileShapes())
        coverage.Count(shape.name, sample.shape == &shape && CountedIn(shape, run, verdict));
    const bool width = o.width == o.readBefore.width, height = o.height == o.readBefore.height;
    coverage.Count("resavedOne", width != height);
    coverage.Count("resavedBoth", width && height);
    const proof::Holds holds = proof::HoldsOf(sample);
    coverage.Count("blanksRoundEquals", holds.blanksRoundEquals);
    coverage.Count("indentedKeys", holds.indentedKeys);
    coverage.Count("utf8Mark", o.before && o.before->rfind(rules::kUtf8Mark, 0) == 0);
    coverage.Count("utf16", sample.encoding == Encoding::Utf16Le || sample.encoding == Encoding::Utf16Be);
    coverage.Count("withNul", sample.HasNul());
    coverage.Count("duplicateKeys", holds.duplicateKeys);
    coverage.Count("duplicateSections", holds.duplicateSections);
    coverage.Count("secondVideo", holds.secondVideo);
    coverage.Count("looseLines", holds.looseLinesInVideo);
    coverage.Count("quoted", holds.quotedInVideo);
    coverage.Count("capitals", holds.capitalsBeyondAscii);
    coverage.Count("oddUtf16", !sample.oddByte.empty());
}

Sample Generated(unsigned seed)
{
    proof::Generator generator(seed);
    Sample sample = generator.Next(seed);
    generator.ForWindows(sample);
    return sample;
}

// A variant's failure, shown once a run however many variants fail on it alike: `shownFor` holds
// the failures shown so far, each with where it was met.
void ShowFailure(const WindowsVariant& variant, const Sample& sample, const Outcome& run, const Verdict& verdict,
                 const std::string& where, std::map<std::string, std::string>& shownFor)
{
    const auto cutAt = [](const Outcome& o) { return o.cut ? ", writes cut at " + std::to_string(*o.cut) + " bytes" : std::string(); };
    std::string shown; // the smallest failing part and its cut, as it tells failures alike
    const std::string failure = proof::FailureShown(
        where + ", saved at " + run.observed.width + "x" + run.observed.height + cutAt(run), *verdict.fault, sample,
        [&](const Sample& s) { return JudgeWindowsSave(Observe(s, variant).observed).kind == verdict.kind; },
        [&](const Sample& smallest) {
            const Outcome again = Observe(smallest, variant);
            shown = verdict.kind + "\n" + smallest.Bytes() + cutAt(again);
            return cutAt(again) + "\n  which gives: " + JudgeWindowsSave(again.observed).fault.value_or("no fault");
        },
        std::chrono::seconds(10));
    if (const auto before = shownFor.find(shown); !shown.empty() && before != shownFor.end()) {
        ADD_FAILURE() << where << ": " << verdict.kind << ", as " << before->second << " shows";
        return;
    }
    shownFor[shown] = where;
    ADD_FAILURE() << failure;
}

// The file of one seed saved in one variant, judged, counted and, where asked, recorded. Returns
// whether it failed.
bool SaveOne(const WindowsVariant& variant, unsigned seed, Coverage& coverage, std::map<std::string, std::string>& shownFor,
             proof::RecordWriter* records)
{
    const Sample sample = Generated(seed);
    // A file over 1 MB is about the platform's cost, proven under Wine; the model reads the whole
    // file at every call, which for each of its sections would take seconds.
    if (sample.kind == Kind::Big)
        return false;
    proof::SaveRecord record{variant.Name(),
                             "TOLVIMAR_WINDOWS_VARIANT=" + variant.Name() + " TOLVIMAR_WINDOWS_SEED=" + std::to_string(seed) +
                                 " TOLVIMAR_WINDOWS_FILES=1",
                             seed};
    const Outcome run = Observe(sample, variant, records ? &record.tape : nullptr);
    const Verdict verdict = JudgeWindowsSave(run.observed);
    Count(coverage, sample, run, verdict);
    if (records) {
        record.windows = run.observed;
        record.verdict = verdict;
        // Whether it plays again as it went is judged natively (judge_records --as-recorded).
        const bool written = records->WriteUnlessAlike(record);
        coverage.Count("recorded");
        coverage.Count("alike", !written);
    }
    if (!verdict.fault)
        return false;
    ShowFailure(variant, sample, run, verdict,
                variant.Name() + ", file of seed " + std::to_string(seed) + " (" + record.replay + ")", shownFor);
    return true;
}

// The files of one variant, up to its first failure (the next variant may show another); `shownFor`
// holds the failures shown so far. Returns what the variant's files covered.
Coverage SaveInVariant(const WindowsVariant& variant, unsigned first, unsigned files,
                       std::map<std::string, std::string>& shownFor, proof::RecordWriter* records)
{
    Coverage coverage = VariantCoverage();
    bool failed = false;
    const auto start = std::chrono::steady_clock::now();
    for (unsigned seed = first; seed - first < files && !failed; ++seed)
        failed = SaveOne(variant, seed, coverage, shownFor, records);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "windows differential " << variant.Name() << ": seeds from " << first << "; " << coverage.Line() << "; "
              << seconds << " s\n";
    // A run long enough to meet every class must have met each.
    if (files >= 100 && !failed) {
        for (const std::string& empty : coverage.Empty())
            ADD_FAILURE() << variant.Name() << ": no " << empty << " in " << coverage.Of("files")
                          << " files: the run proved nothing of them";
    }
    return coverage;
}

// The variants in one line: what they covered together, and those that met a class nowhere.
void ShowAllVariants(int variants, const proof::Seeds& seeds, const Coverage& all, const std::vector<std::string>& short_)
{
    std::cout << "windows differential: " << variants << " variants, seeds from " << seeds.first << ", " << all.Line()
              << "; variants short of a class: "
              << (seeds.files < 100 ? std::string("not asked of fewer than 100 files")
                  : short_.empty()  ? std::string("none")
                                    : std::to_string(short_.size()))
              << "\n";
    for (const std::string& name : short_)
        std::cout << "windows differential: short of a class: " << name << "\n";
}

// The sample saved in the variant with the writes cut at every byte, from nothing to the most the
// file held after a write (which cuts nothing): `judge` takes each run. The file before, what was
// read of it and the writer with room are the same for every cut, and made once.
template <class Judge>
void ObserveEveryCut(const Sample& sample, WindowsVariant variant, std::optional<std::size_t> only, bool recorded, Judge judge)
{
    std::size_t largest = 0;
    const Outcome uncut = Uncut(sample, variant, largest);
    const Observed& o = uncut.observed;
    for (std::size_t cut = only.value_or(0); cut <= (only ? *only : largest); ++cut) {
        Outcome run = uncut;
        run.cut = cut;
        run.observed.writer = SavedByTheWriter(o.before, variant, o.width, o.height, cut);
        run.observed.readAfter = ReadByTheModel(run.observed.writer, variant);
        proof::SaveTape tape;
        SaveWithTheProgram(run, variant, recorded ? &tape : nullptr);
        if (!judge(run, tape))
            return;
    }
}

Sample GeneratedForWindows(unsigned seed) { return Generated(seed); }

} // namespace

// Where a full disk cuts a write is where the disk's room runs out: for a small file of each shape,
// every place, in every variant, and the save must hold at each as in the run above.
TEST(WindowsDifferential, SmallFilesCutAtEveryByteInEveryVariant)
{
    std::string error;
    const std::optional<proof::Seeds> seeds = proof::SeedsFromEnvironment("TOLVIMAR_WINDOWS", TOLVIMAR_WINDOWS_FILES_DEFAULT, error);
    ASSERT_TRUE(seeds) << error;
    // One cut of one file, as a failure or a record names it to run again.
    std::optional<std::size_t> onlyCut;
    if (const char* cut = std::getenv("TOLVIMAR_WINDOWS_CUT"); cut && *cut)
        onlyCut = std::stoul(cut);
    const std::vector<Sample> small = onlyCut ? std::vector<Sample>{Generated(seeds->first)}
                                              : proof::SmallFilesOfEveryShape(seeds->first, false, 160, 20000, GeneratedForWindows);
    const char* only = std::getenv("TOLVIMAR_WINDOWS_VARIANT");
    const auto start = std::chrono::steady_clock::now();
    Coverage coverage = AllVariantsCoverage();
    // Recorded beside the run's other saves, for the faults to be judged on every cut too.
    std::optional<proof::RecordWriter> records;
    if (const std::string where = proof::RecordsFolder(); !where.empty()) {
        records.emplace(where + "/windows-every-cut.rec");
        ASSERT_TRUE(records->Good()) << "records cannot be written in " << where;
    }
    int variants = 0, index = 0;
    for (const WindowsVariant& variant : AllWindowsVariants()) {
        if (only && *only ? variant.Name() != only : index++ % TOLVIMAR_EVERY_CUT_VARIANT_STRIDE != 0)
            continue;
        ++variants;
        for (const Sample& sample : small) {
            ObserveEveryCut(sample, variant, onlyCut, records.has_value(), [&](const Outcome& run, proof::SaveTape& tape) {
                const Verdict verdict = JudgeWindowsSave(run.observed);
                coverage.Count("files");
                coverage.Count(run.observed.error ? "refused" : "saved");
                coverage.Count("demanded", !verdict.loss.empty());
                coverage.Count("cuts", run.observed.writer != run.observed.roomyWriter);
                const std::string replay = "TOLVIMAR_WINDOWS_VARIANT=" + variant.Name() + " TOLVIMAR_WINDOWS_SEED=" +
                                           std::to_string(sample.seed) + " TOLVIMAR_WINDOWS_CUT=" + std::to_string(*run.cut);
                if (records) {
                    proof::SaveRecord record{variant.Name(), replay, sample.seed};
                    record.tape = std::move(tape);
                    record.windows = run.observed;
                    record.verdict = verdict;
                    coverage.Count("recorded");
                    coverage.Count("alike", !records->WriteUnlessAlike(record));
                }
                if (verdict.fault) {
                    ADD_FAILURE() << variant.Name() << ", file of seed " << sample.seed << ", writes cut at " << *run.cut
                                  << " bytes (" << replay << "): " << *verdict.fault << "\n  file: "
                                  << proof::ShownFile(run.observed.before);
                }
                return !verdict.fault;
            });
        }
        if (proof::FirstFaultOnly() && ::testing::Test::HasFailure())
            break;
    }
    std::string sizes;
    for (const Sample& sample : small)
        sizes += (sizes.empty() ? "" : ", ") + std::to_string(sample.Bytes().size());
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "windows every cut: " << small.size() << " small files (of no shape in each encoding, and of each shape; "
              << sizes << " bytes) in " << variants << " variants, every byte: " << coverage.Line() << "; " << seconds
              << " s\n";
    if (!onlyCut) {
        EXPECT_EQ(small.size(), proof::FileShapes().size() + 4) << "a class met in no file of the search";
    }
}
TEST(WindowsDifferential, TheSaveIsTheWritersOrARefusalItsLossDemandsInEveryVariant)
{
    std::string error;
    const std::optional<proof::Seeds> seeds = proof::SeedsFromEnvironment("TOLVIMAR_WINDOWS", TOLVIMAR_WINDOWS_FILES_DEFAULT, error);
    ASSERT_TRUE(seeds) << error;
    const char* only = std::getenv("TOLVIMAR_WINDOWS_VARIANT");
    std::map<std::string, std::string> shownFor;
    // Each save recorded, where asked, for the save's faults to be judged against in a moment.
    std::optional<proof::RecordWriter> records;
    if (const std::string where = proof::RecordsFolder(); !where.empty()) {
        records.emplace(where + "/windows.rec");
        ASSERT_TRUE(records->Good()) << "records cannot be written in " << where;
    }
    int variants = 0;
    Coverage all = AllVariantsCoverage();
    std::vector<std::string> short_;
    for (const WindowsVariant& variant : AllWindowsVariants()) {
        if (only && *only && variant.Name() != only)
            continue;
        ++variants;
        const Coverage covered = SaveInVariant(variant, seeds->first, seeds->files, shownFor, records ? &*records : nullptr);
        all.Add(covered);
        if (seeds->files >= 100 && !covered.Empty().empty()) // a shorter run need not meet every class
            short_.push_back(variant.Name());
        if (proof::FirstFaultOnly() && ::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(variants, 0) << "no variant is named \"" << only << "\"";
    ShowAllVariants(variants, *seeds, all, short_);
}
