// UTF-8 text of the program in the UTF-16 that every Win32 call here takes, and back.
#pragma once

#include "Unicode.h"

#include <string>
#include <string_view>

// wchar_t is UTF-16 on Windows.
inline std::wstring Wide(std::string_view text)
{
    const std::u16string wide = Utf16FromUtf8(text);
    return std::wstring(wide.begin(), wide.end());
}

inline std::string Narrow(std::wstring_view text)
{
    return Utf8FromUtf16(std::u16string(text.begin(), text.end()));
}
