// Owners for GDI and window handles: one owner per handle, released with the right call.
#pragma once

#include <windows.h>

#include <utility>

// Each class here ties a Windows handle to a C++ lifetime, so early returns and exceptions still
// release it. UniqueHandle is movable and takes its release function as a template argument, while
// the guards below are neither copied nor moved and undo in their destructors what their
// constructors did. A null handle means empty and is never released.
template <class Handle, auto Release>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        // The exchange empties the source before the old handle here is released, so two owners
        // never hold the same handle.
        if (this != &other)
            Reset(std::exchange(other.handle_, Handle{}));
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { Reset(); }

    Handle Get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Handle{}; }
    void Reset(Handle handle = Handle{}) noexcept
    {
        if (handle_)
            Release(handle_);
        handle_ = handle;
    }

private:
    Handle handle_{};
};

// HGDIOBJ accepts fonts, bitmaps, brushes and pens alike, so one release function serves all four
// aliases.
inline void DeleteGdiObject(HGDIOBJ object) { DeleteObject(object); }
inline void DeleteMemoryDC(HDC dc) { DeleteDC(dc); }
inline void DestroyIconHandle(HICON icon) { DestroyIcon(icon); }

using UniqueFont = UniqueHandle<HFONT, DeleteGdiObject>;
using UniqueBitmap = UniqueHandle<HBITMAP, DeleteGdiObject>;
using UniqueBrush = UniqueHandle<HBRUSH, DeleteGdiObject>;
using UniquePen = UniqueHandle<HPEN, DeleteGdiObject>;
using UniqueDC = UniqueHandle<HDC, DeleteMemoryDC>;
using UniqueIcon = UniqueHandle<HICON, DestroyIconHandle>;

// Selects an object into a DC for one scope and puts the previous one back,
// so that an owned object is never deleted while selected.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
    // Declare the guard after the DC and the object it selects, as TForm::Paint does: destruction
    // runs in reverse, so the old object returns before either is deleted.
    ~SelectGuard() { SelectObject(dc_, previous_); }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// BeginPaint/EndPaint for one WM_PAINT.
class PaintScope {
public:
    explicit PaintScope(HWND window) : window_(window) { dc_ = BeginPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() { EndPaint(window_, &paint_); }
    HDC DC() const { return dc_; }
    // The rectangle to repaint, in client coordinates; the reference is valid only while the scope
    // lives.
    const RECT& Area() const { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// GetDC/ReleaseDC for one scope.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    // A DC from GetDC goes back through ReleaseDC with the same window, not DeleteDC, so UniqueDC
    // cannot hold it. A null window stands for the whole screen.
    ~WindowDC() { ReleaseDC(window_, dc_); }
    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};
