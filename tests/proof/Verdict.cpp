#include "Verdict.h"

#include "FileGenerator.h"
#include "IniFiles.h"

namespace proof {

Verdict Fault(Verdict verdict, const std::string& kind, const std::string& detail)
{
    verdict.kind = kind;
    verdict.fault = kind + detail;
    return verdict;
}

std::string ShownFile(const std::optional<std::string>& bytes) { return Shown(bytes.value_or("(no file)")); }

std::optional<Verdict> RefusalFault(const Verdict& verdict, const std::string& error, const std::string& path,
                                    const std::optional<std::string>& program, const std::optional<std::string>& before)
{
    if (error != UnableToWrite(path))
        return Fault(verdict, "refused with another message", ": \"" + error + "\"");
    if (program != before)
        return Fault(verdict, "refused, but the file is not as it was", ":\n  now: " + ShownFile(program));
    return std::nullopt;
}

} // namespace proof
