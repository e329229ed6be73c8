// A small disk of the test machine, where a file's rewrite can be made to find no room: the
// file system that scripts/wine/as-player mounts and names in TOLVIMAR_SMALL_DISK.
#pragma once

#include <string>

class SmallDisk {
public:
    // A folder of this name on the disk, made here and removed at the end.
    explicit SmallDisk(const std::string& name);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    std::string missing; // why there is none
    bool Mounted() const { return mounted_; }
    bool Here() const { return !folder_.empty(); }
    std::string Settings() const { return folder_ + "\\sun.ini"; }

    // Settings() holding these bytes, and nothing else in the folder.
    bool Place(const std::string& bytes);
    // The disk filled to its last byte, and room made again.
    bool Fill();
    void MakeRoom();
    void Clear();

private:
    std::string Filler() const { return folder_ + "\\filler"; }
    bool mounted_ = false;
    std::string folder_;
};
