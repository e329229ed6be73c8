// INI-file object: reads and writes one settings file through the system's profile functions.
#pragma once

#include <string>
#include <vector>

// The profile functions behind TIniFile. On Windows they are the wide *PrivateProfile*
// functions, given the UTF-16 form of these UTF-8 texts; the window-free tests substitute a
// model of them.
class ProfileFunctions {
public:
    virtual ~ProfileFunctions() = default;
    // True when the key is set.
    virtual bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                             const std::string& fileName) = 0;
    // The value of the first key of this name in the first section of this name, else `fallback`.
    virtual std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback,
                                   const std::string& fileName) = 0;
    // Every section's name, in the order of the file.
    virtual std::vector<std::string> SectionNames(const std::string& fileName) = 0;
    // The lines of the first section of this name as a reader gets them ("key=value", or a line
    // without '=' as it stands); comments are left out.
    virtual std::vector<std::string> SectionLines(const std::string& section, const std::string& fileName) = 0;
    // Writes out and forgets any copy of the file that the functions keep, so that the next read
    // comes from the disk.
    virtual void Flush(const std::string& fileName) = 0;
    // Whether a UTF-8 byte-order mark makes them read the file as UTF-8. Wine's do; Windows'
    // do not, and take the mark as part of the first line.
    virtual bool ReadsUtf8Mark() const = 0;
    // Whether a write rewrites the whole file from what the functions read of it (Wine's), rather
    // than edit the key's line in place (Windows', as widely reported).
    virtual bool RewritesWholeFile() const = 0;
};

#ifdef _WIN32
ProfileFunctions& SystemProfileFunctions();
#endif

// The one message of a failed save: "Unable to write to <file name>".
std::string UnableToWrite(const std::string& fileName);

class TIniFile {
public:
    // Holds the file name only: making the object touches no file.
    TIniFile(std::string fileName, ProfileFunctions& profile);

    // Raises Exception "Unable to write to <file name>" when the profile functions report failure.
    void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    std::string ReadString(const std::string& section, const std::string& ident, const std::string& fallback) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSectionValues(const std::string& section) const;
    // Writes the file out and drops the system's cached copy of it.
    void UpdateFile();

private:
    std::string fileName_;
    ProfileFunctions& profile_; // not owned
};
