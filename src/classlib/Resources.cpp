#include "Resources.h"

#include "SysUtils.h"

#include <windows.h>

std::string_view LoadResourceData(const char* name, const char* type)
{
    HRSRC info = FindResourceA(nullptr, name, type);
    HGLOBAL data = info ? LoadResource(nullptr, info) : nullptr;
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes)
        throw EResNotFound(std::string("Resource ") + name + " not found");
    return {static_cast<const char*>(bytes), SizeofResource(nullptr, info)};
}

std::string ModuleFileName()
{
    // 261 characters: the longest path plus its terminator.
    char buffer[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    return std::string(buffer, length);
}
