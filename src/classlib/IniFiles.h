// INI-file object: writes string values into one settings file through the system's profile writer.
#pragma once

#include <string>

// The call behind TIniFile::WriteString. On Windows it is WritePrivateProfileStringW, given the
// UTF-16 form of these UTF-8 texts; the window-free tests substitute their own writers.
class ProfileWriter {
public:
    virtual ~ProfileWriter() = default;
    // True when the key is set.
    virtual bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                             const std::string& fileName) = 0;
};

#ifdef _WIN32
ProfileWriter& SystemProfileWriter();
#endif

class TIniFile {
public:
    // Holds the file name only: making the object touches no file.
    TIniFile(std::string fileName, ProfileWriter& writer);

    const std::string& FileName() const noexcept { return fileName_; }

    // Raises Exception "Unable to write to <file name>" when the writer reports failure.
    void WriteString(const std::string& section, const std::string& ident, const std::string& value);

private:
    std::string fileName_;
    ProfileWriter& writer_; // not owned
};
