// Records of saves, one per generated file and platform: what the platform answered the program's
// save (its tape) and what the verdict compares the save with (the platform's writer alone, its
// reader). Written once where the platform is; read natively, to judge any build of the save.
#pragma once

#include "RecordFields.h"
#include "SaveTape.h"
#include "Verdict.h"
#include "WindowsVerdict.h"
#include "WineVerdict.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace proof {

struct SaveRecord {
    SaveRecord() = default;
    SaveRecord(std::string source, std::string replay, unsigned seed)
        : source(std::move(source)), replay(std::move(replay)), seed(seed)
    {
    }

    std::string source;  // "wine", or the name of the Windows model's variant
    std::string replay;  // how to run the file again where it was recorded
    unsigned seed = 0;
    SaveTape tape;       // what the platform answered the program's save
    std::optional<WineObservation> wine;       // one of the two, as the source says
    std::optional<WindowsObservation> windows;
    std::optional<Verdict> verdict;            // the verdict reached where the save was recorded
};

template <FieldsOf<SaveRecord> T>
auto Fields(T& r)
{
    auto& [source, replay, seed, tape, wine, windows, verdict] = r;
    return std::tie(source, replay, seed, tape, wine, windows, verdict);
}

// The record's save played again by the save this program is built with, against the record's
// tape, and judged by the record's verdict. `unanswered`: the save asked what the tape cannot
// answer, and the verdict says nothing.
Verdict JudgeRecord(const SaveRecord& record, bool& unanswered);

// Whether the save played against the tape does what the recorded save did, and is judged as it
// was where it was recorded: where it does not, the record cannot stand in for the platform. A
// record that holds no verdict is not as recorded.
bool ReplaysAsRecorded(const SaveRecord& record);

// A file of records. Texts of a file's size are kept once each, however many records hold them
// (the Windows variants save the same files).
class RecordWriter {
public:
    explicit RecordWriter(const std::string& path);
    bool Good() const { return out_.good(); }
    void Write(const SaveRecord& record);
    // Writes the record unless one written before holds the same tape and observation (another
    // variant of the model that did alike): judged alike, it would only cost time. False where
    // it was left out.
    bool WriteUnlessAlike(const SaveRecord& record);
    // Texts written so far are not shared with later records: a reader may let them go.
    void Forget();

private:
    friend class RecordOut;
    std::uint32_t Blob(const std::string& text);
    std::ofstream out_;
    std::unordered_map<std::uint64_t, std::uint32_t> blobs_;
    std::unordered_set<std::uint64_t> written_;
};

class RecordReader {
public:
    explicit RecordReader(const std::string& path);
    bool Good() const { return good_; }
    // The next record; false at the end, or where the file is broken (then Good() is false).
    // Without `decode`, the record is passed over and `record` left as it was.
    bool Next(SaveRecord& record, bool decode = true);

private:
    std::ifstream in_;
    std::vector<std::string> blobs_;
    bool good_ = true;
};

// The folder TOLVIMAR_RECORDS names, where the runs against a platform write their records; ""
// where none is named. Under Wine, a Unix path is taken on the drive that maps the root.
std::string RecordsFolder();

// The one record in a file of its own: a failing file's record, kept to replay.
bool WriteOneRecord(const std::string& path, const SaveRecord& record);

} // namespace proof
