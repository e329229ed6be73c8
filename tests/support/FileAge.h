// A file's age as the profile functions see it: they answer from a copy of a file they have read
// while its time is unchanged, and a file old enough is trusted.
#pragma once

#include "KernelHandles.h"
#include "WideText.h"

#include <windows.h>

#include <string>

inline FILETIME AnHourAgo()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
    time.QuadPart -= 36000000000ull;
    return FILETIME{time.LowPart, time.HighPart};
}

// Makes the file an hour old, as a player's file is: the platform then answers reads from its
// copy of it instead of reading it anew for each call.
inline void MakeOld(const std::string& path, const FILETIME& when = AnHourAgo())
{
    const UniqueFile file = Owned<UniqueFile>(
        CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file)
        SetFileTime(file.Get(), nullptr, nullptr, &when);
}
