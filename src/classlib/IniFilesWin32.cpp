#include "IniFiles.h"

#include <windows.h>

namespace {

class Win32ProfileWriter final : public ProfileWriter {
public:
    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& fileName) override
    {
        return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), fileName.c_str()) != 0;
    }
};

} // namespace

ProfileWriter& SystemProfileWriter()
{
    static Win32ProfileWriter writer;
    return writer;
}
