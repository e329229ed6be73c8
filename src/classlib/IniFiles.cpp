/*
 * Forwards each call to the profile functions with the stored file name added. Nothing read is
 * kept here, and only a failed write is turned into an exception.
 */
#include "IniFiles.h"

#include "SysUtils.h"

#include <utility>

std::string UnableToWrite(const std::string& fileName)
{
    return "Unable to write to " + fileName;
}

// Only a reference to the profile functions is kept, so they must outlive this object.
TIniFile::TIniFile(std::string fileName, ProfileFunctions& profile)
    : fileName_(std::move(fileName)), profile_(profile)
{
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    if (!profile_.WriteString(section, ident, value, fileName_))
        throw Exception(UnableToWrite(fileName_));
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& fallback) const
{
    return profile_.ReadString(section, ident, fallback, fileName_);
}

std::vector<std::string> TIniFile::ReadSections() const
{
    return profile_.SectionNames(fileName_);
}

std::vector<std::string> TIniFile::ReadSectionValues(const std::string& section) const
{
    return profile_.SectionLines(section, fileName_);
}

void TIniFile::UpdateFile()
{
    // Flush reports no result, so a failure here goes unnoticed by the caller.
    profile_.Flush(fileName_);
}
