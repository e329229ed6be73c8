// Whole-file reads and writes, made of the file system's small operations so that each of them
// can fail in a test. On Windows the operations are CreateFileW, ReadFile, WriteFile and their
// kin on the UTF-16 form of a path (FilesWin32.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class FileSystem {
public:
    // An open file; closed when released.
    class File {
    public:
        virtual ~File() = default;
        virtual bool Size(std::uint64_t& size) = 0;
        // Up to `size` bytes from the current position; `done` is 0 at the end of the file.
        virtual bool Read(char* buffer, std::size_t size, std::size_t& done) = 0;
        virtual bool Write(const char* data, std::size_t size, std::size_t& done) = 0;
        // The file ends at the current position.
        virtual bool Truncate() = 0;
        virtual bool Flush() = 0;
    };

    enum class Opened { Yes, Missing, Failed };

    virtual ~FileSystem() = default;
    // An existing file, for reading; Missing when neither it nor its folder exists.
    virtual Opened OpenForReading(const std::string& path, std::unique_ptr<File>& file) = 0;
    // An existing file, or a new one, for writing from its start; its bytes stay until written.
    virtual Opened OpenForWriting(const std::string& path, std::unique_ptr<File>& file) = 0;
    virtual bool Remove(const std::string& path) = 0;
};

#ifdef _WIN32
FileSystem& SystemFileSystem();
#endif

enum class ReadResult { Read, Missing, Failed };

// The whole file. A file that ends before its size says, or cannot be read to its end, is Failed.
ReadResult ReadWholeFile(FileSystem& files, const std::string& path, std::string& bytes);

// Makes the file hold exactly these bytes, flushed to the disk; false when any step fails or
// writes less than it was given.
bool WriteWholeFile(FileSystem& files, const std::string& path, const std::string& bytes);
