// How a window of one of our classes reaches its object, written once for the application's
// window and for the controls' windows.
#pragma once

#include "ErrorBoundary.h"

#include <windows.h>

// The object behind a window of one of our classes: passed as CreateWindowEx's last argument and
// kept in the window's user data from WM_NCCREATE on.
template <class T>
T* WindowObject(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The window procedure of T's window class. T, with this class its friend, gives:
//   void Attached(HWND) noexcept            at WM_NCCREATE: the window is its own;
//   void Detached() noexcept                at WM_NCDESTROY, once the pointer is cleared;
//   LRESULT WndProc(UINT, WPARAM, LPARAM)   every message from WM_NCCREATE up to that one.
// The object may be on its way out at WM_NCDESTROY: nothing reaches it after. Whatever WndProc
// raises goes to the application's report, not through the system's frames.
template <class T>
struct WindowRoute {
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
    {
        T* self = WindowObject<T>(window, message, lParam);
        if (!self)
            return DefWindowProcW(window, message, wParam, lParam);
        if (message == WM_NCCREATE)
            self->Attached(window);
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            self->Detached();
            return DefWindowProcW(window, message, wParam, lParam);
        }
        return GuardedCall([&] { return self->WndProc(message, wParam, lParam); });
    }
};
