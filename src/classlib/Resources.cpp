#include "Resources.h"

#include "SysUtils.h"
#include "WideText.h"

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

std::string ModuleFileName(HMODULE module)
{
    // The file system's own UTF-16, in a buffer that grows: a path may be longer than MAX_PATH,
    // and a cut-off one would name another folder. (XP fills the buffer without an error.)
    std::wstring buffer(MAX_PATH + 1, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            throw EOSError("Cannot read the program's own path");
        if (length < buffer.size()) {
            buffer.resize(length);
            return Narrow(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}
