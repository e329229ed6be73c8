// Where an error meets a Win32 callback: it is handed to the application's report there, since
// the C++ unwinder of this toolchain cannot pass through the system's frames.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>

// What reports an error that no handler caught; the application installs its own.
using ErrorReport = void (*)(std::exception_ptr error) noexcept;
void SetErrorReport(ErrorReport report);

// Runs a handler at the edge of a Win32 callback: whatever it raises goes to the report
// instead of unwinding through system code.
LRESULT GuardedCall(const std::function<LRESULT()>& handler);
