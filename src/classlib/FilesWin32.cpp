// The file system's operations on Windows: CreateFileW and its kin, on the UTF-16 form of a path.
#include "Files.h"

#include "WideText.h"

#include <windows.h>

#include <algorithm>
#include <limits>

namespace {

// Owns one open handle and closes it on destruction; a copy would close the same handle twice,
// hence the deleted copy operations.
class Win32File final : public FileSystem::File {
public:
    explicit Win32File(HANDLE handle) : handle_(handle) {}
    ~Win32File() override { CloseHandle(handle_); }
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;

    bool Size(std::uint64_t& size) override
    {
        DWORD high = 0;
        const DWORD low = GetFileSize(handle_, &high);
        // INVALID_FILE_SIZE is also a possible low half, as for a file of 4,294,967,295 bytes, so
        // the last error has to tell it from a failure.
        if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
            return false;
        // Widened before the shift, since a DWORD has no room for it: high 1 and low 5 give
        // 4,294,967,301.
        size = std::uint64_t(high) << 32 | low;
        return true;
    }

    bool Read(char* buffer, std::size_t size, std::size_t& done) override
    {
        DWORD got = 0;
        // At the end of the file ReadFile succeeds with 0 bytes, which callers see as true with
        // done 0.
        const BOOL ok = ReadFile(handle_, buffer, Chunk(size), &got, nullptr);
        done = got;
        return ok != FALSE;
    }

    bool Write(const char* data, std::size_t size, std::size_t& done) override
    {
        DWORD put = 0;
        const BOOL ok = WriteFile(handle_, data, Chunk(size), &put, nullptr);
        done = put;
        return ok != FALSE;
    }

    bool Truncate() override { return SetEndOfFile(handle_) != FALSE; }
    bool Flush() override { return FlushFileBuffers(handle_) != FALSE; }

private:
    // Limits a request to what a DWORD can hold; a bare cast would turn exactly 4 GiB into 0.
    // Callers go on from `done`, so a larger buffer takes several calls.
    static DWORD Chunk(std::size_t size)
    {
        return static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
    }

    HANDLE handle_;
};

class Win32FileSystem final : public FileSystem {
public:
    Opened OpenForReading(const std::string& path, std::unique_ptr<File>& file) override
    {
        // Other programs may read and write the file meanwhile, whereas opening for writing shares
        // it for reading alone.
        return Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, file);
    }

    Opened OpenForWriting(const std::string& path, std::unique_ptr<File>& file) override
    {
        // Opened, not made anew: the file keeps its attributes, and on a full disk its own
        // space is what the bytes are written back into.
        return Open(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS, file);
    }

    bool Remove(const std::string& path) override { return DeleteFileW(Wide(path).c_str()) != FALSE; }

private:
    static Opened Open(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                       std::unique_ptr<File>& file)
    {
        const HANDLE handle =
            CreateFileW(Wide(path).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            // Any other error, such as denied access or a sharing conflict, counts as Failed, so a
            // file that exists is not taken for an absent one.
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Opened::Missing : Opened::Failed;
        }
        // Set on success alone; otherwise the caller's pointer is left untouched.
        file = std::make_unique<Win32File>(handle);
        return Opened::Yes;
    }
};

} // namespace

FileSystem& SystemFileSystem()
{
    // Built on the first call and shared by all callers; it holds no state.
    static Win32FileSystem files;
    return files;
}
