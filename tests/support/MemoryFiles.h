// An in-memory file system whose every operation can be made to fail, outright or by reporting
// success for less than it did.
#pragma once

#include "Files.h"
#include "IniFiles.h"
#include "TextRules.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Keeps whole files as strings in a map and hands out handles that read and write those strings
// directly. Each open, removal and handle operation first asks one shared counter how it is to go,
// so a test can run an action once to count its operations and then repeat it with a fault at each
// number. Fail makes the operation report failure; Short makes it report success for less work,
// except in the two opens, which fail on either.
enum class Fault { None, Fail, Short };

class MemoryFiles final : public FileSystem {
public:
    std::map<std::string, std::string> files; // path to bytes
    std::set<std::string> folders{"C:\\Games\\Sun"};

    // The operation numbered `at` (from 1) fails as `kind`; with `persistent`, so does every later one.
    void Inject(int at, Fault kind, bool persistent = false)
    {
        // After Inject(3, Fault::Fail), operations 1 and 2 go through, 3 fails and 4 goes through
        // again; with persistent, 4 and later fail too. An `at` of 0 injects nothing. The count
        // restarts here, so earlier operations do not shift the numbering.
        at_ = at;
        kind_ = kind;
        persistent_ = persistent;
        calls_ = 0;
    }
    int Calls() const { return calls_; }

    // Counts one operation and says how it is to go.
    Fault Next()
    {
        ++calls_;
        return at_ > 0 && (calls_ == at_ || (persistent_ && calls_ > at_)) ? kind_ : Fault::None;
    }

    Opened OpenForReading(const std::string& path, std::unique_ptr<File>& file) override
    {
        // The fault is asked for first, so an injected failure on an absent file gives Failed, not
        // Missing.
        if (Next() != Fault::None)
            return Opened::Failed;
        if (!files.count(path))
            return Opened::Missing;
        file = std::make_unique<MemoryFile>(*this, path);
        return Opened::Yes;
    }

    Opened OpenForWriting(const std::string& path, std::unique_ptr<File>& file) override
    {
        // The folder is the text before the last backslash and must match an entry of folders
        // exactly, letter case included.
        if (Next() != Fault::None || !folders.count(path.substr(0, path.rfind('\\'))))
            return Opened::Failed;
        // Indexing creates an empty file where there is none and leaves existing bytes alone;
        // dropping them takes a Truncate.
        files[path];
        file = std::make_unique<MemoryFile>(*this, path);
        return Opened::Yes;
    }

    bool Remove(const std::string& path) override
    {
        switch (Next()) {
        case Fault::Fail:
            return false;
        case Fault::Short:
            return true; // says so, removes nothing
        case Fault::None:
            break;
        }
        return files.erase(path) == 1;
    }

private:
    class MemoryFile final : public File {
    public:
        MemoryFile(MemoryFiles& owner, std::string path) : owner_(owner), path_(std::move(path)) {}

        bool Size(std::uint64_t& size) override
        {
            const Fault fault = owner_.Next();
            size = Bytes().size();
            if (fault == Fault::Short)
                size /= 2;
            return fault != Fault::Fail;
        }

        bool Read(char* buffer, std::size_t size, std::size_t& done) override
        {
            done = 0;
            const Fault fault = owner_.Next();
            if (fault == Fault::Fail)
                return false;
            if (fault == Fault::Short)
                return true; // an end of file where there is none
            // With 10 bytes, position 8 and size 4, done is 2. The inner min keeps the unsigned
            // subtraction from wrapping when the file has shrunk below the position.
            done = std::min(size, Bytes().size() - std::min(position_, Bytes().size()));
            std::copy_n(Bytes().data() + position_, done, buffer);
            position_ += done;
            return true;
        }

        bool Write(const char* data, std::size_t size, std::size_t& done) override
        {
            done = 0;
            const Fault fault = owner_.Next();
            if (fault == Fault::Fail)
                return false;
            // A full disk that says it took everything.
            const std::size_t put = fault == Fault::Short ? size / 2 : size;
            std::string& bytes = Bytes();
            if (bytes.size() < position_ + put)
                bytes.resize(position_ + put);
            std::copy_n(data, put, bytes.begin() + static_cast<std::ptrdiff_t>(position_));
            position_ += put;
            // Short on 10 bytes stores 5 and moves the position by 5, yet reports 10.
            done = size;
            return true;
        }

        bool Truncate() override
        {
            const Fault fault = owner_.Next();
            // Cuts the file at the handle's position; under Short the old tail stays although the
            // answer is true.
            if (fault == Fault::None)
                Bytes().resize(position_);
            return fault != Fault::Fail;
        }

        bool Flush() override { return owner_.Next() != Fault::Fail; }

    private:
        // Looked up by path on every use, so changes a test makes to files show through an open
        // handle.
        std::string& Bytes() { return owner_.files[path_]; }

        MemoryFiles& owner_;
        std::string path_;
        std::size_t position_ = 0;
    };

    int at_ = 0;
    Fault kind_ = Fault::None;
    bool persistent_ = false;
    int calls_ = 0;
};
