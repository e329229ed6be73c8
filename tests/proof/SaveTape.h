// A tape of what the platform's profile functions answered during one save, and the save played
// again against that tape alone. Recorded once where the platform is (Wine, or a model), the tape
// lets any build of the save, a faulty one too, be judged natively in a moment: each call is
// answered as the platform answered the same call on the same bytes, and the file is an
// in-memory one, so that what the save writes and puts back is its own doing.
#pragma once

#include "Files.h"
#include "IniFiles.h"
#include "MemoryFiles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace proof {

struct TapeCall {
    enum class Op : std::uint8_t { Write, Read, Names, Lines, Flush };
    Op op = Op::Flush;
    std::string section, key, value; // `value`: what a write writes, or a read's fallback
    int before = 0, after = 0;       // the file's states, as indices into SaveTape::states
    bool done = false;               // a write's answer
    std::string text;                // a read's
    std::vector<std::string> list;   // the names' or a section's lines
};

struct SaveTape {
    std::vector<std::optional<std::string>> states; // each state of the file met, from the first; nullopt: missing
    std::vector<TapeCall> calls;
    bool readsUtf8Mark = true, rewritesWholeFile = true;

    int StateOf(const std::optional<std::string>& bytes) const; // -1 where never met
    int Add(const std::optional<std::string>& bytes);
};

// Passes every call on to the platform's functions and records it, with the file's bytes before
// and after, as the given file system reads them. Between two calls the save only reads the file,
// so the bytes are read again only after a write or a flush.
class RecordingProfile final : public ProfileFunctions {
public:
    RecordingProfile(ProfileFunctions& platform, FileSystem& files, std::string path);
    const SaveTape& Tape() const { return tape_; }

    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& fileName) override;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback,
                           const std::string& fileName) override;
    std::vector<std::string> SectionNames(const std::string& fileName) override;
    std::vector<std::string> SectionLines(const std::string& section, const std::string& fileName) override;
    void Flush(const std::string& fileName) override;
    bool ReadsUtf8Mark() const override { return tape_.readsUtf8Mark; }
    bool RewritesWholeFile() const override { return tape_.rewritesWholeFile; }

private:
    int Now();
    TapeCall& Record(TapeCall call);
    int state_ = 0; // the file's state after the last call: only a write or a flush changes it
    ProfileFunctions& platform_; // not owned
    FileSystem& files_;          // not owned
    std::string path_;
    SaveTape tape_;
};

// What a save played against a tape left: the file, the message of a refusal, and whether the save
// asked anything the tape cannot answer (then nothing else counts: the save needs the platform).
struct Replayed {
    std::optional<std::string> file;
    std::optional<std::string> error;
    bool unanswered = false;
    int operationsAsked = 0; // of the file system, up to the last call of the profile functions
    int operations = 0;      // of the file system, in all
};

// The program's save of `path` at this size, against the tape's answers and an in-memory file that
// starts as the tape's first state. With `failAt`, the file system's operation of that number
// (counted from 1), and with `lasting` every later one too, goes as `fault` says: what follows the
// last call of the profile functions is the put-back, which can then be made to fail, or to lie.
Replayed ReplaySave(const SaveTape& tape, const std::string& path, const std::string& width, const std::string& height,
                    int failAt = 0, ::Fault fault = ::Fault::None, bool lasting = false);

} // namespace proof
