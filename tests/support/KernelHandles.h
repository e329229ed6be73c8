// Owners for the kernel's handles the tests open: files, searches, processes and threads.
#pragma once

#include "Handles.h"

#include <windows.h>

inline void CloseKernelHandle(HANDLE handle) { CloseHandle(handle); }
inline void CloseSearch(HANDLE search) { FindClose(search); }

using UniqueKernelHandle = UniqueHandle<HANDLE, CloseKernelHandle>;
using UniqueFile = UniqueKernelHandle;
using UniqueSearch = UniqueHandle<HANDLE, CloseSearch>;

// Owns what CreateFile or FindFirstFile gave, or nothing where they failed.
template <class Owner>
Owner Owned(HANDLE handle)
{
    return Owner(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}
