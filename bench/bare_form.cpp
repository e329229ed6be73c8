// The second yardstick: the program's window written straight on Win32, with nothing else. The
// same frame, styles and client size, owned by a zero-size window that carries the taskbar
// entry; a bold "Resolution" group box with ten radio buttons, white on black; the hidden edit
// box; a 400 x 170 picture already in memory (made here, no JPEG); and the two flat buttons'
// captions painted by the window. What the program costs beyond this is the cost of its way of
// being built, not of what it shows.
#include <windows.h>

namespace {

// WinMain replaces this before its first call of Px; at 96 nothing is scaled.
int dpi = 96;
// Scales a length designed at 96 dots per inch, rounding to the nearest pixel: at 120 dpi, Px(12)
// is 12 * 120 / 96 = 15.
int Px(int designed) { return MulDiv(designed, dpi, 96); }

// Fills the client area and is also handed to the controls as their background, so it must live as
// long as the form.
HBRUSH black;
HBITMAP picture;
HFONT regular, bold;

const char* const kCaptions[] = {"640 x 400",  "640 x 480",   "800 x 600",   "960 x 720",   "1024 x 768",
                                 "1152 x 864", "1280 x 960", "1280 x 1024", "1600 x 1024", "1600 x 1200"};

HBITMAP MakePicture()
{
    BITMAPINFO info{};
    // The negative height stores the rows from the top down, so y = 0 is the top row. A row is 400
    // * 3 = 1200 bytes, already a multiple of four, so it needs no padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 400, -170, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<BYTE*>(bits);
    for (int y = 0; y < 170; ++y) {
        for (int x = 0; x < 400; ++x) {
            BYTE* p = pixels + y * 1200 + x * 3;
            // Bytes run blue, green, red. Blue stays within 90 to 149 and green within 20 to 59,
            // so neither cast loses anything.
            p[0] = static_cast<BYTE>(90 + (x * y) % 60);
            p[1] = static_cast<BYTE>(20 + y % 40);
            p[2] = 10;
        }
    }
    return bitmap;
}

void Paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // FormProc suppresses the normal erase, so this fill is what clears the old contents.
    FillRect(dc, &client, black);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, picture);
    // Only the position is scaled; the picture keeps its 400 x 170 pixels at any dpi.
    BitBlt(dc, Px(12), Px(15), 400, 170, source, 0, 0, SRCCOPY);
    // A bitmap should not stay selected in a DC that is being deleted, so the old one goes back
    // first.
    SelectObject(source, previous);
    DeleteDC(source);
    previous = SelectObject(dc, bold);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    // Each caption box is the button's scaled rectangle less a fixed 4 pixels a side: at 96 dpi
    // this one runs from (188, 371) to (401, 384).
    RECT save{Px(184) + 4, Px(367) + 4, Px(184 + 221) - 4, Px(367 + 21) - 4};
    RECT exit{Px(184) + 4, Px(395) + 4, Px(184 + 220) - 4, Px(395 + 21) - 4};
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_HIDEPREFIX;
    DrawTextA(dc, "Save && Exit", -1, &save, format);
    DrawTextA(dc, "Exit without saving", -1, &exit, format);
    SelectObject(dc, previous);
    EndPaint(window, &paint);
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Claims the erase is done, which avoids a flash of background before Paint fills everything
    // itself.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(window);
        return 0;
    // A control asks its parent for colours before drawing, with its DC in wParam. The text
    // colours are set on that DC and the returned brush paints the background; the brush stays
    // ours.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
        return reinterpret_cast<LRESULT>(black);
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Takes designed coordinates and scales them here, so callers must not apply Px themselves.
// WS_VISIBLE is left to the caller, which is how the edit box stays hidden. The control does not
// own the font, so the font must outlive it.
HWND Child(HWND parent, const char* className, const char* text, DWORD style, int x, int y, int w, int h,
           HFONT font)
{
    HWND child = CreateWindowExA(0, className, text, WS_CHILD | style, Px(x), Px(y), Px(w), Px(h), parent, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    HDC screen = GetDC(nullptr);
    dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    black = CreateSolidBrush(RGB(0, 0, 0));
    // A negative height asks for the character height rather than the taller cell height, which
    // includes internal leading.
    regular = CreateFontA(-Px(11), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    bold = CreateFontA(-Px(11), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    picture = MakePicture();

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "BareOwner";
    RegisterClassA(&windowClass);
    // Registration copies the structure, so it can be altered and reused for the second class.
    windowClass.lpfnWndProc = FormProc;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = "BareForm";
    RegisterClassA(&windowClass);

    HWND owner = CreateWindowExA(0, "BareOwner", "Kolvane Utility", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | WS_EX_TOPMOST;
    RECT frame{0, 0, Px(423), Px(432)};
    // Grows the wanted client area to the outer window size. Left and top become negative, so the
    // size has to be taken as differences.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    HWND form = CreateWindowExA(exStyle, "BareForm", "Kolvane's C&C: Tiberian Sun Screenwright", style,
                                (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                                width, height, owner, nullptr, instance, nullptr);
    SendMessageA(form, WM_SETFONT, reinterpret_cast<WPARAM>(regular), FALSE);
    HWND group = Child(form, "BUTTON", "Resolution", WS_VISIBLE | BS_GROUPBOX, 12, 191, 149, 225, bold);
    for (int i = 0; i < 10; ++i) {
        // Children of the form, over the group box, so that their notifications come here.
        HWND radio = Child(form, "BUTTON", kCaptions[i], WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0),
                           24, 211 + 20 * i, 113, 17, bold);
        if (i == 2)
            SendMessageA(radio, BM_SETCHECK, BST_CHECKED, 0);
    }
    // The group box covers the same area as its sibling radio buttons, so it goes beneath them.
    SetWindowPos(group, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Child(form, "EDIT", "Edit1", WS_TABSTOP | ES_AUTOHSCROLL, 320, 220, 121, 21, regular);

    // Shown without activation, leaving that to the form.
    ShowWindow(owner, SW_SHOWNA);
    ShowWindow(form, show);
    UpdateWindow(form);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // A true result means the message has already been handled, so dispatching it again would
        // process it twice.
        if (IsDialogMessageA(form, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
