// The profile writer alone, as the program asks it: width, then height, each write followed by a
// flush. What the program's save is held to, on the platform and on each model of it.
#pragma once

#include "Files.h"
#include "IniFiles.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

// Returns how many of the two writes changed the file; `afterEach`, where given, is called after
// each write and its flush.
inline int SaveByTheWriterAlone(ProfileFunctions& profile, FileSystem& files, const std::string& path,
                                const std::string& width, const std::string& height,
                                const std::function<void()>& afterEach = {})
{
    const auto now = [&]() -> std::optional<std::string> {
        std::string bytes;
        return ReadWholeFile(files, path, bytes) == ReadResult::Read ? std::optional(bytes) : std::nullopt;
    };
    int rounds = 0;
    std::optional<std::string> was = now();
    for (const auto& [key, value] : {std::pair{"ScreenWidth", width}, std::pair{"ScreenHeight", height}}) {
        profile.WriteString("Video", key, value, path);
        profile.Flush(path);
        std::optional<std::string> is = now();
        rounds += is != was;
        was = std::move(is);
        if (afterEach)
            afterEach();
    }
    return rounds;
}
