// Test builds only (TOLVIMAR_TEST_HOOKS): a registered message makes the form's handler raise, as
// a failing command would, so that the end-to-end tests can follow an error from a handler to
// the report.
#pragma once

#include "SysUtils.h"

#include <windows.h>

#include <stdexcept>

inline void RaiseOnTestRequest(UINT message, WPARAM kind)
{
    static const UINT raiseMessage = RegisterWindowMessageW(L"TolvimarTestRaise");
    if (message != raiseMessage)
        return;
    switch (kind) {
    case 1:
        throw EAbort("Aborted by a test");
    case 2:
        throw std::runtime_error("Raised through the standard library");
    default:
        throw Exception("Raised by a test");
    }
}
