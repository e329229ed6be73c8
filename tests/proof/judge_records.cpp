// Judges recorded saves natively: each record's save played again by the save this program is
// linked with, against the platform's answers on the record's tape, and judged by the record's
// verdict. Linked with the program's save it judges the program; linked with a copy that holds a
// fault (tests/mutants) it shows whether the records catch that fault, in seconds and without
// Wine.
//   judge_records [--first-fault] [--part I/N] [--keep DIR] FILE...
//   judge_records --as-recorded FILE...
// Prints a line per file (records, saves, refusals, faults, unanswered) and each fault with its
// seed and how to run its file again where it was recorded; --keep writes each failing record to
// a file of its own in DIR, which this program replays alone. Exits 0 where every record holds,
// 1 at a fault, 2 where a file is broken or a save asked what no tape answers. --part I/N judges
// the I-th (from 0) of every N records alone, so that N processes share the work.
// --as-recorded checks instead that each record's save, played again by this build, goes as it
// went where it was recorded (the same bytes left, the same message): else the tape cannot stand in
// for the platform. Linked with the program's own save, as the test command runs it first.
#include "Records.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    bool firstFault = false, asRecorded = false;
    unsigned part = 0, parts = 1;
    std::string keep;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--first-fault"))
            firstFault = true;
        else if (!std::strcmp(argv[i], "--as-recorded"))
            asRecorded = true;
        else if (!std::strcmp(argv[i], "--part") && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%u/%u", &part, &parts) != 2 || parts == 0 || part >= parts) {
                std::cerr << "judge_records: --part takes I/N, with I below N\n";
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--keep") && i + 1 < argc)
            keep = argv[++i];
        else
            files.emplace_back(argv[i]);
    }
    if (files.empty()) {
        std::cerr << "usage: judge_records [--first-fault] [--part I/N] [--keep DIR] FILE...\n";
        return 2;
    }
    int status = 0;
    for (const std::string& file : files) {
        proof::RecordReader reader(file);
        if (!reader.Good()) {
            std::cerr << "judge_records: " << file << " is not a file of records\n";
            return 2;
        }
        int records = 0, saved = 0, refused = 0, faults = 0, unanswered = 0;
        unsigned index = 0;
        proof::SaveRecord record;
        while (reader.Next(record, index % parts == part)) {
            if (index++ % parts != part)
                continue;
            ++records;
            if (asRecorded) {
                if (!proof::ReplaysAsRecorded(record)) {
                    ++faults;
                    status = 1;
                    std::cout << "judge_records: NOT AS RECORDED: " << record.source << ", file of seed " << record.seed
                              << " (" << record.replay << ")\n";
                }
                continue;
            }
            bool asked = false;
            const proof::Verdict verdict = proof::JudgeRecord(record, asked);
            if (asked) {
                ++unanswered;
                status = std::max(status, 2);
                continue;
            }
            ++(verdict.saved ? saved : refused);
            if (!verdict.fault)
                continue;
            ++faults;
            status = 1;
            std::cout << "judge_records: FAULT: " << record.source << ", file of seed " << record.seed << " ("
                      << record.replay << "): " << *verdict.fault << "\n";
            if (!keep.empty()) {
                const std::string kept = keep + "/" + (record.wine ? "wine" : "windows") + "-" + std::to_string(record.seed) + ".rec";
                if (proof::WriteOneRecord(kept, record))
                    std::cout << "judge_records: its record, to replay alone: " << kept << "\n";
            }
            if (firstFault)
                break;
        }
        if (!reader.Good()) {
            std::cerr << "judge_records: " << file << " breaks off after " << records << " records\n";
            return 2;
        }
        if (asRecorded) {
            std::cout << "judge_records: " << file << ": " << records << " records, " << faults
                      << " that do not play again as they went\n";
            continue;
        }
        std::cout << "judge_records: " << file << ": " << records << " records: " << saved << " saved, " << refused
                  << " refused, " << faults << " faults, " << unanswered << " asked what the tape cannot answer\n";
        if (firstFault && status == 1)
            break;
    }
    return status;
}
