// The profile functions on Windows: the wide *PrivateProfile* functions.
#include "IniFiles.h"

#include "ProfileAnswer.h"
#include "WideText.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

namespace {

// The strings of a double-NUL-terminated list, in UTF-8.
std::vector<std::string> Strings(std::wstring_view list)
{
    std::vector<std::string> strings;
    for (const std::wstring_view string : NulSeparated(list))
        strings.push_back(Narrow(string));
    return strings;
}

// The wide functions: the path must reach the file system as it is, not as the ANSI code page
// would spell it. They write a file in the encoding it already has.
class Win32ProfileFunctions final : public ProfileFunctions {
public:
    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& fileName) override
    {
        return WritePrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(value).c_str(),
                                          Wide(fileName).c_str()) != 0;
    }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback,
                           const std::string& fileName) override
    {
        const std::wstring wideSection = Wide(section), wideKey = Wide(key), wideFallback = Wide(fallback),
                           file = Wide(fileName);
        std::uint32_t valueSize = 1024;
        const std::wstring value = ProfileAnswer(valueSize, [&](wchar_t* buffer, DWORD size) {
            return GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), wideFallback.c_str(), buffer, size,
                                            file.c_str());
        });
        return Narrow(std::wstring_view(value).substr(0, value.size() - 1));
    }

    std::vector<std::string> SectionNames(const std::string& fileName) override
    {
        const std::wstring file = Wide(fileName);
        return Strings(ProfileAnswer(namesSize_, [&](wchar_t* buffer, DWORD size) {
            return GetPrivateProfileSectionNamesW(buffer, size, file.c_str());
        }));
    }

    std::vector<std::string> SectionLines(const std::string& section, const std::string& fileName) override
    {
        const std::wstring wideSection = Wide(section), file = Wide(fileName);
        return Strings(ProfileAnswer(linesSize_, [&](wchar_t* buffer, DWORD size) {
            return GetPrivateProfileSectionW(wideSection.c_str(), buffer, size, file.c_str());
        }));
    }

    void Flush(const std::string& fileName) override
    {
        // The documented way to flush: no section, key or value. Its answer says nothing of the
        // file (Windows returns TRUE, Wine FALSE), so it is not looked at.
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, Wide(fileName).c_str());
    }

    bool ReadsUtf8Mark() const override { return underWine_; }
    bool RewritesWholeFile() const override { return underWine_; }

private:
    std::uint32_t namesSize_ = 1024, linesSize_ = 1024; // what held the last answers
    // Wine's ntdll names its version; Windows' has no such export.
    const bool underWine_ = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
};

} // namespace

ProfileFunctions& SystemProfileFunctions()
{
    static Win32ProfileFunctions functions;
    return functions;
}
