// What a save must leave, whatever went wrong: written and said so, or refused with the file as it
// was (a missing file still missing) and the one message that names it; or, only where the file
// system itself failed, refused saying that the file could not be put back.
#pragma once

#include "IniFiles.h"

#include <optional>
#include <string>

inline const std::string kRefusedNotAsItWas = "refused, but the file is not as it was";

// What is wrong with a refusal, "" where it holds. `asItWas`: every byte of the file is as it was.
// `putBackMayFail`: the file system failed during the save, so the put-back may have failed too.
inline std::string RefusalBroken(const std::string& error, const std::string& path, bool existed, bool asItWas,
                                 bool putBackMayFail)
{
    const std::string failure = UnableToWrite(path);
    const std::string notPutBack =
        failure + (existed ? ". What it held before could not be put back" : ". The part written could not be removed");
    if (error == failure)
        return asItWas ? "" : kRefusedNotAsItWas;
    if (error == notPutBack)
        return putBackMayFail ? "" : "refused, saying the file could not be put back, where nothing went wrong";
    return "refused with another message: \"" + error + "\"";
}
