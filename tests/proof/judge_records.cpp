// Judges recorded saves natively: each record's save played again by the save this program is
// linked with, against the platform's answers on the record's tape, and judged by the record's
// verdict. Linked with the program's save it judges the program; linked with a copy that holds a
// fault (tests/mutants) it shows whether the records catch that fault, in seconds and without
// Wine.
//   judge_records [--first-fault] [--part I/N] [--keep DIR] [--record-seconds S] FILE...
//   judge_records --as-recorded FILE...
// Prints a line per file (records, saves, refusals, faults, unanswered) and each fault with its
// seed and how to run its file again where it was recorded; --keep writes each failing record to
// a file of its own in DIR, which this program replays alone. Exits 0 where every record holds,
// 1 at a fault, 2 where a file is broken or a save asked what no tape answers. --part I/N judges
// the I-th (from 0) of every N records alone, so that N processes share the work. With
// --record-seconds, a record whose judging runs past S seconds is a fault (a save that never
// ends), told as soon as the time is up, so that a fault that loops is not waited for.
// --as-recorded checks instead that each record's save, played again by this build, goes as it
// went where it was recorded (the same bytes left, the same message): else the tape cannot stand in
// for the platform. Linked with the program's own save, as the test command runs it first.
#include "Records.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
    bool firstFault = false, asRecorded = false;
    unsigned part = 0, parts = 1, recordSeconds = 0;
    std::string keep;
    std::vector<std::string> files;
};

// The options, or nothing where they make no sense (said on the error stream).
std::optional<Options> ReadOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--first-fault"))
            options.firstFault = true;
        else if (!std::strcmp(argv[i], "--as-recorded"))
            options.asRecorded = true;
        else if (!std::strcmp(argv[i], "--part") && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%u/%u", &options.part, &options.parts) != 2 || options.parts == 0 ||
                options.part >= options.parts) {
                std::cerr << "judge_records: --part takes I/N, with I below N\n";
                return std::nullopt;
            }
        } else if (!std::strcmp(argv[i], "--record-seconds") && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%u", &options.recordSeconds) != 1 || options.recordSeconds == 0) {
                std::cerr << "judge_records: --record-seconds takes a count of seconds\n";
                return std::nullopt;
            }
        } else if (!std::strcmp(argv[i], "--keep") && i + 1 < argc)
            options.keep = argv[++i];
        else
            options.files.emplace_back(argv[i]);
    }
    if (options.files.empty()) {
        std::cerr << "usage: judge_records [--first-fault] [--part I/N] [--keep DIR] [--record-seconds S] FILE...\n";
        return std::nullopt;
    }
    return options;
}

// What one file's records came to.
struct Tally {
    int records = 0, saved = 0, refused = 0, faults = 0, unanswered = 0;
};

// Whether the record's save, played again, goes as it went; the line that says where it does not.
bool CheckAsRecorded(const proof::SaveRecord& record, Tally& tally)
{
    if (proof::ReplaysAsRecorded(record))
        return true;
    ++tally.faults;
    std::cout << "judge_records: NOT AS RECORDED: " << record.source << ", file of seed " << record.seed << " ("
              << record.replay << ")\n";
    return false;
}

// The record judged: 0 where its verdict holds, 1 at a fault (printed, and its record kept where
// asked), 2 where the save asked what the tape cannot answer.
int Judge(const proof::SaveRecord& record, const Options& options, Tally& tally)
{
    bool asked = false;
    const proof::Verdict verdict = proof::JudgeRecord(record, asked);
    if (asked) {
        ++tally.unanswered;
        return 2;
    }
    ++(verdict.saved ? tally.saved : tally.refused);
    if (!verdict.fault)
        return 0;
    ++tally.faults;
    std::cout << "judge_records: FAULT: " << record.source << ", file of seed " << record.seed << " (" << record.replay
              << "): " << *verdict.fault << "\n";
    if (!options.keep.empty()) {
        const std::string kept =
            options.keep + "/" + (record.wine ? "wine" : "windows") + "-" + std::to_string(record.seed) + ".rec";
        if (proof::WriteOneRecord(kept, record))
            std::cout << "judge_records: its record, to replay alone: " << kept << "\n";
    }
    return 1;
}

// The record being judged, as the watchdog tells it: a count that moves on with each record, and
// the seed of the one now judged.
std::atomic<unsigned> judgedSoFar{0}, seedNow{0};

// Ends the process as at a fault where one record's judging runs past `seconds`: a save that
// loops for ever is a fault, and waiting it out would cost more than all the records together.
void Watch(unsigned seconds)
{
    std::thread([seconds] {
        unsigned seen = judgedSoFar.load();
        auto since = std::chrono::steady_clock::now();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (const unsigned now = judgedSoFar.load(); now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(seconds)) {
                std::printf("judge_records: FAULT: the save of the file of seed %u ran past %u s\n", seedNow.load(), seconds);
                std::fflush(stdout);
                std::_Exit(1);
            }
        }
    }).detach();
}

// One file's share of records, judged or checked as recorded, and its line; `status` as main
// returns it. False where the file is broken.
bool JudgeFile(const std::string& file, const Options& options, int& status)
{
    proof::RecordReader reader(file);
    if (!reader.Good()) {
        std::cerr << "judge_records: " << file << " is not a file of records\n";
        return false;
    }
    Tally tally;
    unsigned index = 0;
    proof::SaveRecord record;
    while (reader.Next(record, index % options.parts == options.part)) {
        if (index++ % options.parts != options.part)
            continue;
        ++tally.records;
        seedNow = record.seed;
        ++judgedSoFar;
        if (options.asRecorded) {
            if (!CheckAsRecorded(record, tally))
                status = 1;
            continue;
        }
        const int judged = Judge(record, options, tally);
        status = judged == 1 ? 1 : std::max(status, judged);
        if (judged == 1 && options.firstFault)
            break;
    }
    if (!reader.Good()) {
        std::cerr << "judge_records: " << file << " breaks off after " << tally.records << " records\n";
        return false;
    }
    if (options.asRecorded)
        std::cout << "judge_records: " << file << ": " << tally.records << " records, " << tally.faults
                  << " that do not play again as they went\n";
    else
        std::cout << "judge_records: " << file << ": " << tally.records << " records: " << tally.saved << " saved, "
                  << tally.refused << " refused, " << tally.faults << " faults, " << tally.unanswered
                  << " asked what the tape cannot answer\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = ReadOptions(argc, argv);
    if (!options)
        return 2;
    if (options->recordSeconds)
        Watch(options->recordSeconds);
    int status = 0;
    for (const std::string& file : options->files) {
        if (!JudgeFile(file, *options, status))
            return 2;
        if (options->firstFault && !options->asRecorded && status == 1)
            break;
    }
    return status;
}
