// The program's save, called as the click handler calls it, with what it raised kept as text.
#pragma once

#include "SettingsWriter.h"
#include "SysUtils.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

// What the save raises that is not the class library's own Exception is marked so, and a check
// that wants only Exception sees the mark.
inline constexpr std::string_view kNotAnException = "(not an Exception) ";

// Nothing when the save went through; else the message of what it raised.
inline std::optional<std::string> SaveAndKeepMessage(const std::string& path, std::string_view width,
                                                     std::string_view height, ProfileFunctions& profile,
                                                     FileSystem& files)
{
    try {
        resolution::WriteScreenSize(path, width, height, profile, files);
        return std::nullopt;
    } catch (const Exception& e) {
        if (std::string_view(e.ClassName()) != "Exception")
            return std::string(kNotAnException) + e.ClassName() + ": " + e.Message();
        return e.Message();
    } catch (const std::exception& e) {
        return std::string(kNotAnException) + e.what();
    } catch (...) {
        return std::string(kNotAnException) + "something that is no exception";
    }
}
