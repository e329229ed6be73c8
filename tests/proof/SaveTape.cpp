/*
 * Records what a platform's profile functions answer during a save, and plays the save again from
 * that tape with no platform. Recording passes each call on and notes its arguments, its result
 * and the file's bytes before and after, as indexes into a list of distinct states. Replaying runs
 * the save on files in memory: each call is looked up by its arguments and the file's present
 * bytes, and its recorded effect is then applied to the file. State 0 is the file as it was when
 * recording began, and replay starts from it.
 */
#include "SaveTape.h"

#include "MemoryFiles.h"
#include "SaveCall.h"
#include "SysUtils.h"

#include <exception>
#include <utility>

namespace proof {

namespace {

// A read that ends in anything but success is kept as no file, a state distinct from an empty one.
std::optional<std::string> BytesOf(FileSystem& files, const std::string& path)
{
    std::string bytes;
    return ReadWholeFile(files, path, bytes) == ReadResult::Read ? std::optional(bytes) : std::nullopt;
}

// Holds the question and the states; the caller fills in done, text or list from the platform's
// answer.
TapeCall Call(TapeCall::Op op, std::string section = "", std::string key = "", std::string value = "", int before = 0,
              int after = 0)
{
    TapeCall call;
    call.op = op;
    call.section = std::move(section);
    call.key = std::move(key);
    call.value = std::move(value);
    call.before = before;
    call.after = after;
    return call;
}

// Compares only what was asked and on which bytes. The state after and the results are the answer,
// which the asker does not know yet.
bool SameCall(const TapeCall& a, const TapeCall& b)
{
    return a.op == b.op && a.before == b.before && a.section == b.section && a.key == b.key && a.value == b.value;
}

// Answers each call as the tape does: the first call of the same kind, on the same bytes, at or
// after the last one answered (a platform that keeps a copy of a file may answer the same call
// twice in two ways), else any earlier one.
class TapeProfile final : public ProfileFunctions {
public:
    TapeProfile(const SaveTape& tape, MemoryFiles& files, std::string path)
        : tape_(tape), files_(files), path_(std::move(path))
    {
    }
    bool unanswered = false;
    int operationsAsked = 0;

    // The file name is ignored here and in the calls below: the tape is about one file, the one at
    // path_.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string&) override
    {
        const TapeCall* call = Answer(Call(TapeCall::Op::Write, section, key, value));
        return call && call->done;
    }
    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback,
                           const std::string&) override
    {
        // The fallback travels in the value field, as in the recording, so a read with another
        // fallback is a different call.
        const TapeCall* call = Answer(Call(TapeCall::Op::Read, section, key, fallback));
        return call ? call->text : fallback;
    }
    std::vector<std::string> SectionNames(const std::string&) override
    {
        const TapeCall* call = Answer(Call(TapeCall::Op::Names));
        return call ? call->list : std::vector<std::string>();
    }
    std::vector<std::string> SectionLines(const std::string& section, const std::string&) override
    {
        const TapeCall* call = Answer(Call(TapeCall::Op::Lines, section));
        return call ? call->list : std::vector<std::string>();
    }
    void Flush(const std::string&) override { Answer(Call(TapeCall::Op::Flush)); }
    bool ReadsUtf8Mark() const override { return tape_.readsUtf8Mark; }
    bool RewritesWholeFile() const override { return tape_.rewritesWholeFile; }

private:
    const TapeCall* Answer(TapeCall asked)
    {
        // Overwritten at each call, so in the end it holds the number of file operations made
        // before the last one. PutBackFault starts its faults just after it.
        operationsAsked = files_.Calls();
        const auto found = files_.files.find(path_);
        // The state comes from the file as it is now, so changes the save makes without the
        // profile functions count too.
        asked.before = tape_.StateOf(found == files_.files.end() ? std::nullopt : std::optional(found->second));
        const TapeCall* answer = nullptr;
        // Goes round the tape once from next_: with five calls and next_ at 3, it tries 3, 4, 0,
        // 1, 2. A next_ equal to the size wraps to 0, and an empty tape never reaches the
        // division.
        for (std::size_t i = 0; i < tape_.calls.size() && !answer; ++i) {
            const std::size_t at = (next_ + i) % tape_.calls.size();
            if (SameCall(tape_.calls[at], asked)) {
                answer = &tape_.calls[at];
                next_ = at + 1;
            }
        }
        if (!answer || asked.before < 0) {
            unanswered = true;
            return nullptr;
        }
        // Leaves the file as the platform left it, so that the save's own reads and the next
        // lookup see those bytes. A recorded read has the same state before and after and changes
        // nothing.
        if (const std::optional<std::string>& after = tape_.states[answer->after])
            files_.files[path_] = *after;
        else
            files_.files.erase(path_);
        return answer;
    }

    const SaveTape& tape_;
    MemoryFiles& files_;
    std::string path_;
    std::size_t next_ = 0;
};

} // namespace

// An absent file matches only an absent state, never an empty text. Bytes not held give -1.
int SaveTape::StateOf(const std::optional<std::string>& bytes) const
{
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i] == bytes)
            return static_cast<int>(i);
    }
    return -1;
}

int SaveTape::Add(const std::optional<std::string>& bytes)
{
    const int known = StateOf(bytes);
    if (known >= 0)
        return known;
    // States are only appended, so the indexes already stored in calls stay true.
    states.push_back(bytes);
    return static_cast<int>(states.size() - 1);
}

RecordingProfile::RecordingProfile(ProfileFunctions& platform, FileSystem& files, std::string path)
    : platform_(platform), files_(files), path_(std::move(path))
{
    tape_.readsUtf8Mark = platform.ReadsUtf8Mark();
    tape_.rewritesWholeFile = platform.RewritesWholeFile();
    // The first state added, and so number 0.
    state_ = Now();
}

int RecordingProfile::Now() { return tape_.Add(BytesOf(files_, path_)); }

// The reference holds only until the next call is recorded, since the list may then move.
TapeCall& RecordingProfile::Record(TapeCall call)
{
    tape_.calls.push_back(std::move(call));
    return tape_.calls.back();
}

bool RecordingProfile::WriteString(const std::string& section, const std::string& key, const std::string& value,
                                   const std::string& fileName)
{
    const int before = state_;
    const bool done = platform_.WriteString(section, key, value, fileName);
    // The file is read again after the platform has acted, to learn what the write did to it,
    // whether or not it reported done.
    state_ = Now();
    TapeCall& call = Record(Call(TapeCall::Op::Write, section, key, value, before, state_));
    call.done = done;
    return done;
}

std::string RecordingProfile::ReadString(const std::string& section, const std::string& key, const std::string& fallback,
                                         const std::string& fileName)
{
    std::string text = platform_.ReadString(section, key, fallback, fileName);
    // Reads and listings are recorded as leaving the file alone, so it is not read again.
    Record(Call(TapeCall::Op::Read, section, key, fallback, state_, state_)).text = text;
    return text;
}

std::vector<std::string> RecordingProfile::SectionNames(const std::string& fileName)
{
    std::vector<std::string> list = platform_.SectionNames(fileName);
    Record(Call(TapeCall::Op::Names, "", "", "", state_, state_)).list = list;
    return list;
}

std::vector<std::string> RecordingProfile::SectionLines(const std::string& section, const std::string& fileName)
{
    std::vector<std::string> list = platform_.SectionLines(section, fileName);
    Record(Call(TapeCall::Op::Lines, section, "", "", state_, state_)).list = list;
    return list;
}

void RecordingProfile::Flush(const std::string& fileName)
{
    const int before = state_;
    platform_.Flush(fileName);
    // A flush can change the file where a platform holds writes back, so it gets a state of its
    // own after the call.
    state_ = Now();
    Record(Call(TapeCall::Op::Flush, "", "", "", before, state_));
}

Replayed ReplaySave(const SaveTape& tape, const std::string& path, const std::string& width, const std::string& height,
                    int failAt, ::Fault fault, bool lasting)
{
    MemoryFiles files;
    files.folders.insert(path.substr(0, path.rfind('\\')));
    // With no state, or an absent first one, the save starts without the file.
    if (!tape.states.empty() && tape.states[0])
        files.files[path] = *tape.states[0];
    // At 0 or below no fault is injected and the replay is a plain one.
    if (failAt > 0)
        files.Inject(failAt, fault, lasting);
    TapeProfile profile(tape, files, path);
    Replayed replayed;
    replayed.error = SaveAndKeepMessage(path, width, height, profile, files);
    const auto found = files.files.find(path);
    if (found != files.files.end())
        replayed.file = found->second;
    replayed.unanswered = profile.unanswered;
    // Operations numbered above this one, up to the total below, came after the last profile call.
    replayed.operationsAsked = profile.operationsAsked;
    replayed.operations = files.Calls();
    return replayed;
}

} // namespace proof
