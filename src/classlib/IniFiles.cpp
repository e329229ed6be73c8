#include "IniFiles.h"

#include "SysUtils.h"

#include <utility>

TIniFile::TIniFile(std::string fileName, ProfileWriter& writer)
    : fileName_(std::move(fileName)), writer_(writer)
{
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    if (!writer_.WriteString(section, ident, value, fileName_))
        throw Exception("Unable to write to " + fileName_);
}
