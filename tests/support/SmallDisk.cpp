/*
 * Gives a test a folder of its own on a small mounted disk, and can use up that disk's space with
 * a filler file beside the settings file. The constructor either sets the folder, on which Here()
 * rests, or leaves the reason in missing.
 */
#include "SmallDisk.h"

#include "Files.h"
#include "KernelHandles.h"
#include "WideText.h"

#include <algorithm>

SmallDisk::SmallDisk(const std::string& name)
{
    char disk[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("TOLVIMAR_SMALL_DISK", disk, sizeof disk)) {
        char why[256] = "unknown";
        GetEnvironmentVariableA("TOLVIMAR_SMALL_DISK_MISSING", why, sizeof why);
        missing = why;
        return;
    }
    // Set before the folder is made, so Mounted() without Here() means the disk is there but the
    // folder failed.
    mounted_ = true;
    std::string folder = std::string("Z:") + disk + "\\" + name;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    // One a stopped run left behind will do.
    if (!CreateDirectoryW(Wide(folder).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        missing = "no folder " + folder + " could be made, error " + std::to_string(GetLastError());
        return;
    }
    folder_ = folder;
}

SmallDisk::~SmallDisk()
{
    if (Here()) {
        Clear();
        // Only an empty folder can be removed, hence the Clear before it.
        RemoveDirectoryW(Wide(folder_).c_str());
    }
}

bool SmallDisk::Place(const std::string& bytes)
{
    Clear();
    return WriteWholeFile(SystemFileSystem(), Settings(), bytes);
}

bool SmallDisk::Fill()
{
    const UniqueFile filler =
        Owned<UniqueFile>(CreateFileW(Wide(Filler()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!filler)
        return false;
    const std::string block(65536, 'x');
    // Ever smaller writes use up the remainder: 70000 free bytes would take one block of 65536,
    // one of 4096, then 368 single bytes.
    for (DWORD size : {65536u, 4096u, 1u}) {
        DWORD put = 0;
        while (WriteFile(filler.Get(), block.data(), size, &put, nullptr) && put == size) {
        }
    }
    return true;
}

void SmallDisk::MakeRoom() { DeleteFileW(Wide(Filler()).c_str()); }

void SmallDisk::Clear()
{
    DeleteFileW(Wide(Settings()).c_str());
    MakeRoom();
}
