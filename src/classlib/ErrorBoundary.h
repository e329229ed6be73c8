// Where an error meets a Win32 callback: it is handed to the application's report there, since
// the C++ unwinder of this toolchain cannot pass through the system's frames.
#pragma once

#include <windows.h>

// What reports an error that no handler caught; the application installs its own. It is called
// inside the catch block, and rethrows there to learn what was caught.
using ErrorReport = void (*)() noexcept;
void SetErrorReport(ErrorReport report);

// Hands the error being handled to the report; called only inside a catch block.
void ReportCaughtError() noexcept;

// Runs a handler at the edge of a Win32 callback: whatever it raises goes to the report
// instead of unwinding through system code.
template <class Handler>
LRESULT GuardedCall(Handler&& handler) noexcept
{
    try {
        return handler();
    } catch (...) {
        ReportCaughtError();
        return 0;
    }
}
