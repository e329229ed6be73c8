/*
 * Keeps one process-wide error report and calls it if one is installed.
 */
#include "ErrorBoundary.h"

namespace {

ErrorReport installedReport = nullptr;

} // namespace

void SetErrorReport(ErrorReport report)
{
    installedReport = report;
}

void ReportCaughtError() noexcept
{
    if (installedReport)
        installedReport();
}
