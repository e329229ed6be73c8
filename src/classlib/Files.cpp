#include "Files.h"

ReadResult ReadWholeFile(FileSystem& files, const std::string& path, std::string& bytes)
{
    bytes.clear();
    std::unique_ptr<FileSystem::File> file;
    switch (files.OpenForReading(path, file)) {
    case FileSystem::Opened::Missing:
        return ReadResult::Missing;
    case FileSystem::Opened::Failed:
        return ReadResult::Failed;
    case FileSystem::Opened::Yes:
        break;
    }
    std::uint64_t size = 0;
    if (!file->Size(size) || size > bytes.max_size())
        return ReadResult::Failed;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t have = 0;
    while (have < bytes.size()) {
        std::size_t done = 0;
        if (!file->Read(bytes.data() + have, bytes.size() - have, done) || done == 0)
            return ReadResult::Failed; // an end before the size is a read that went wrong
        have += done;
    }
    // Nothing may follow: the size was read with the file open, so more means a read gone wrong.
    char extra = 0;
    std::size_t done = 0;
    if (!file->Read(&extra, 1, done) || done != 0)
        return ReadResult::Failed;
    return ReadResult::Read;
}

bool WriteWholeFile(FileSystem& files, const std::string& path, const std::string& bytes)
{
    std::unique_ptr<FileSystem::File> file;
    if (files.OpenForWriting(path, file) != FileSystem::Opened::Yes)
        return false;
    std::size_t have = 0;
    while (have < bytes.size()) {
        std::size_t done = 0;
        if (!file->Write(bytes.data() + have, bytes.size() - have, done) || done == 0)
            return false;
        have += done;
    }
    // Cut only what is left beyond: Wine fails to set the end of a file where it already is on a
    // full disk, the very place where earlier bytes are put back.
    std::uint64_t size = 0;
    if (!file->Size(size) || (size != bytes.size() && !file->Truncate()))
        return false;
    return file->Flush();
}
