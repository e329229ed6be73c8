#include "IniFiles.h"

#include "WideText.h"

#include <windows.h>

namespace {

class Win32ProfileWriter final : public ProfileWriter {
public:
    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& fileName) override
    {
        // The wide function: the path must reach the file system as it is, not as the ANSI
        // code page would spell it. It writes the file in the encoding it already has.
        return WritePrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(value).c_str(),
                                          Wide(fileName).c_str()) != 0;
    }
};

} // namespace

ProfileWriter& SystemProfileWriter()
{
    static Win32ProfileWriter writer;
    return writer;
}
