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
//   TOLVIMAR_PROFILE_FIRST_FAULT  set: stop at the first fault, without shrinking it
#include "Driver.h"
#include "FileGenerator.h"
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

namespace {

using proof::Encoding;
using proof::Kind;
using proof::LastLine;
using proof::Sample;
using proof::Shown;
using proof::ShownLines;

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

// With a tape, what the model answered the program's save is recorded on it.
Outcome Observe(const Sample& sample, WindowsVariant variant, proof::SaveTape* tape = nullptr)
{
    Outcome run;
    Observed& o = run.observed;
    if (!sample.missing)
        o.before = sample.Bytes();
    o.readBefore = ReadByTheModel(o.before, variant);
    std::tie(o.width, o.height) = proof::SizeFor(sample, o.readBefore.width, o.readBefore.height);

    std::size_t largest = 0;
    o.roomyWriter = SavedByTheWriter(o.before, variant, o.width, o.height, std::nullopt, &largest);
    if (sample.kind == Kind::FullDisk) {
        // Anywhere from nothing to the whole file; the last line alone, or the last character of
        // its text and its end, for the shapes made for it; now and then the last line end alone.
        // A cut of the file's tail is sized on the largest file a write made: a later write
        // that makes it smaller (a value shorter than the one before it) is then not cut again.
        const std::string roomy = o.roomyWriter.value_or("");
        const std::size_t unit = roomy.rfind(rules::kUtf16LeMark, 0) == 0 ? 2 : 1, end = proof::LastLineStart(roomy, false, true);
        const std::size_t tail = sample.lastLine == LastLine::VideoKeyLast ? roomy.size() - end + std::min(end, unit)
                               : sample.lastLine != LastLine::Any          ? roomy.size() - proof::LastLineStart(roomy, false)
                               : sample.cut % 8 == 0                         ? roomy.size() - end
                                                                             : 0;
        run.cut = tail > 0 ? largest - std::min(largest, tail) : sample.cut % (roomy.size() + 1);
    }
    o.writer = run.cut ? SavedByTheWriter(o.before, variant, o.width, o.height, run.cut) : o.roomyWriter;
    o.readAfter = ReadByTheModel(o.writer, variant);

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
    return run;
}

// --- What a run covered ---------------------------------------------------------------------------

struct Coverage {
    int files = 0, saved = 0, refused = 0, demanded = 0, cuts = 0, resavedOne = 0, resavedBoth = 0,
        blanksRoundEquals = 0, indentedKeys = 0, utf8Mark = 0, utf16 = 0, withNul = 0, duplicateKeys = 0,
        duplicateSections = 0, laterSectionCuts = 0, duplicateCuts = 0, valueCuts = 0, laterVideoCuts = 0, missingCut = 0, recorded = 0,
        alike = 0;

    void CountRecord(bool written)
    {
        ++recorded;
        alike += !written;
    }

    void Count(const Sample& sample, const Outcome& run, const Verdict& verdict)
    {
        const Observed& o = run.observed;
        ++files;
        ++(o.error ? refused : saved);
        demanded += !verdict.loss.empty();
        cuts += o.writer != o.roomyWriter;
        const bool width = o.width == o.readBefore.width, height = o.height == o.readBefore.height;
        resavedOne += width != height;
        resavedBoth += width && height;
        const proof::Shape shape = proof::ShapeOf(sample);
        blanksRoundEquals += shape.blanksRoundEquals;
        indentedKeys += shape.indentedKeys;
        duplicateKeys += shape.duplicateKeys;
        duplicateSections += shape.duplicateSections;
        utf8Mark += o.before && o.before->rfind(rules::kUtf8Mark, 0) == 0;
        utf16 += sample.encoding == Encoding::Utf16Le || sample.encoding == Encoding::Utf16Be;
        withNul += sample.HasNul();
        // The cut took the line made for it, and nothing else.
        const std::vector<std::u16string> had = WindowsLinesOf(o.before);
        const bool lastLineAlone = verdict.lostLines.size() == 1 && !had.empty() && verdict.lostLines[0] == had.back() &&
                                   o.readAfter.width == o.width && o.readAfter.height == o.height;
        laterSectionCuts += sample.lastLine == LastLine::LaterSectionKey && lastLineAlone;
        // Cut only where a value already set is written again: the shape is what counts.
        laterVideoCuts += sample.lastLine == LastLine::LaterVideoKey;
        missingCut += sample.missing && o.writer != o.roomyWriter;
        duplicateCuts += sample.lastLine == LastLine::VideoDuplicate && lastLineAlone;
        valueCuts += sample.lastLine == LastLine::VideoKeyLast && verdict.loss.rfind("the new value", 0) == 0;
    }

    std::string Line() const
    {
        std::ostringstream line;
        line << files << " files: " << saved << " saved, " << refused << " refused (" << demanded
             << " refusals the writer's loss demanded); full-disk cuts " << cuts << ", of a later section's key line alone "
             << laterSectionCuts << "; a later [Video]'s key line last behind a first one its header's blanks disguise "
             << laterVideoCuts << "; a missing file's first write cut " << missingCut
             << ", of a later duplicate in [Video] alone " << duplicateCuts
             << ", into a new value " << valueCuts << "; re-saves of one value "
             << resavedOne << ", of both " << resavedBoth << "; blanks round '=' in [Video] " << blanksRoundEquals
             << ", indented keys " << indentedKeys << ", UTF-8 mark " << utf8Mark << ", UTF-16 " << utf16
             << ", with a NUL " << withNul << ", duplicate keys in [Video] " << duplicateKeys << ", duplicate sections "
             << duplicateSections;
        if (recorded)
            line << "; recorded " << recorded << " (left out as alike another " << alike << ")";
        return line.str();
    }

    std::vector<std::string> Empty() const
    {
        const std::pair<const char*, int> classes[] = {
            {"saves", saved}, {"refusals", refused}, {"refusals demanded", demanded}, {"full-disk cuts", cuts},
            {"cuts of a later section's key line alone", laterSectionCuts},
            {"files of a later [Video]'s key line last behind a disguised first one", laterVideoCuts},
            {"missing files whose first write was cut", missingCut},
            {"cuts of a later duplicate in [Video] alone", duplicateCuts}, {"cuts into a new value", valueCuts},
            {"re-saves of one value", resavedOne},
            {"re-saves of both", resavedBoth}, {"files with blanks round '=' in [Video]", blanksRoundEquals},
            {"files with indented keys", indentedKeys}, {"files with a UTF-8 mark", utf8Mark},
            {"UTF-16 files", utf16}, {"files with a NUL", withNul}, {"files with duplicate keys", duplicateKeys},
            {"files with duplicate sections", duplicateSections}};
        std::vector<std::string> empty;
        for (const auto& [name, count] : classes) {
            if (count == 0)
                empty.push_back(name);
        }
        return empty;
    }
};

Sample Generated(unsigned seed)
{
    proof::Generator generator(seed);
    Sample sample = generator.Next(seed);
    generator.ForWindows(sample);
    return sample;
}

} // namespace

namespace {

// The files of one variant, up to its first failure; `shownFor` holds the failures shown so far,
// each once a run, however many variants fail on it alike.
// Returns what the variant's files covered.
Coverage SaveInVariant(const WindowsVariant& variant, unsigned first, unsigned files,
                       std::map<std::string, std::string>& shownFor, proof::RecordWriter* records)
{
    Coverage coverage;
    bool failed = false;
    const auto start = std::chrono::steady_clock::now();
    for (unsigned seed = first; seed - first < files && !failed; ++seed) {
        const Sample sample = Generated(seed);
        // A file over 1 MB is about the platform's cost, proven under Wine; the model reads the
        // whole file at every call, which for each of its sections would take seconds.
        if (sample.kind == Kind::Big)
            continue;
        proof::SaveRecord record{variant.Name(),
                                 "TOLVIMAR_WINDOWS_VARIANT=" + variant.Name() + " TOLVIMAR_WINDOWS_SEED=" + std::to_string(seed) +
                                     " TOLVIMAR_WINDOWS_FILES=1",
                                 seed};
        const Outcome run = Observe(sample, variant, records ? &record.tape : nullptr);
        const Verdict verdict = JudgeWindowsSave(run.observed);
        coverage.Count(sample, run, verdict);
        if (records) {
            record.windows = run.observed;
            record.verdict = verdict;
            // Whether it plays again as it went is judged natively (judge_records --as-recorded).
            coverage.CountRecord(records->WriteUnlessAlike(record));
        }
        if (!verdict.fault)
            continue;
        // The first failure of a variant ends its run: the next variant may show another.
        failed = true;
        const std::string where = variant.Name() + ", file of seed " + std::to_string(seed) + " (" + record.replay + ")";
        const auto cutAt = [](const Outcome& o) { return o.cut ? ", writes cut at " + std::to_string(*o.cut) + " bytes" : std::string(); };
        std::string shown; // the failure as shown, to show it once a run however many variants fail on it alike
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
            continue;
        }
        shownFor[shown] = where;
        ADD_FAILURE() << failure;
    }
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "windows differential " << variant.Name() << ": seeds from " << first << "; " << coverage.Line() << "; "
              << seconds << " s\n";
    // A run long enough to meet every class must have met each.
    if (files >= 100 && !failed) {
        for (const std::string& empty : coverage.Empty())
            ADD_FAILURE() << variant.Name() << ": no " << empty << " in " << coverage.files << " files: the run proved nothing of them";
    }
    return coverage;
}

} // namespace

TEST(WindowsDifferential, TheSaveIsTheWritersOrARefusalItsLossDemandsInEveryVariant)
{
    proof::Seeds seeds;
    try {
        seeds = proof::SeedsFromEnvironment("TOLVIMAR_WINDOWS", TOLVIMAR_WINDOWS_FILES_DEFAULT);
    } catch (const std::invalid_argument& e) {
        FAIL() << e.what();
    }
    const char* only = std::getenv("TOLVIMAR_WINDOWS_VARIANT");
    std::map<std::string, std::string> shownFor;
    // Each save recorded, where asked, for the save's faults to be judged against in a moment.
    std::optional<proof::RecordWriter> records;
    if (const std::string where = proof::RecordsFolder(); !where.empty()) {
        records.emplace(where + "/windows.rec");
        ASSERT_TRUE(records->Good()) << "records cannot be written in " << where;
    }
    int variants = 0;
    Coverage all;
    std::vector<std::string> short_;
    for (const WindowsVariant& variant : AllWindowsVariants()) {
        if (only && *only && variant.Name() != only)
            continue;
        ++variants;
        const Coverage covered = SaveInVariant(variant, seeds.first, seeds.files, shownFor, records ? &*records : nullptr);
        all.files += covered.files, all.saved += covered.saved, all.refused += covered.refused;
        all.demanded += covered.demanded, all.cuts += covered.cuts;
        all.recorded += covered.recorded, all.alike += covered.alike;
        if (seeds.files >= 100 && !covered.Empty().empty()) // a shorter run need not meet every class
            short_.push_back(variant.Name());
        if (proof::FirstFaultOnly() && ::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(variants, 0) << "no variant is named \"" << only << "\"";
    // The variants in one line: what they covered together, and those that met a class nowhere.
    std::cout << "windows differential: " << variants << " variants, seeds from " << seeds.first << ", " << all.files
              << " files in all: " << all.saved << " saved, " << all.refused << " refused (" << all.demanded
              << " demanded), full-disk cuts " << all.cuts;
    if (all.recorded)
        std::cout << "; recorded " << all.recorded << " (left out as alike another " << all.alike << ")";
    std::cout << "; variants short of a class: "
              << (seeds.files < 100 ? std::string("not asked of fewer than 100 files")
                  : short_.empty()  ? std::string("none")
                                    : std::to_string(short_.size()))
              << "\n";
    for (const std::string& name : short_)
        std::cout << "windows differential: short of a class: " << name << "\n";
}
