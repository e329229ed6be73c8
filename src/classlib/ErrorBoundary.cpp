#include "ErrorBoundary.h"

namespace {

ErrorReport installedReport = nullptr;

} // namespace

void SetErrorReport(ErrorReport report)
{
    installedReport = report;
}

LRESULT GuardedCall(const std::function<LRESULT()>& handler)
{
    try {
        return handler();
    } catch (...) {
        if (installedReport)
            installedReport(std::current_exception());
        return 0;
    }
}
