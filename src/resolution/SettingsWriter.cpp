#include "SettingsWriter.h"

namespace resolution {

void WriteScreenSize(const std::string& settingsPath, std::string_view width, std::string_view height,
                     ProfileWriter& writer)
{
    TIniFile ini(settingsPath, writer);
    ini.WriteString(kVideoSection, kWidthKey, std::string(width));
    ini.WriteString(kVideoSection, kHeightKey, std::string(height));
}

} // namespace resolution
