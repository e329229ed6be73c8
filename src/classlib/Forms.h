// The form: a top-level window built from its stored layout (FormReader.h reads the controls),
// which paints its background and its windowless controls and hands them the mouse.
#pragma once

#include "Controls.h"
#include "FormReader.h"
#include "SysUtils.h"

#include <string>

class TApplication;

class TForm : public TCustomControl {
public:
    // Builds the form and its controls from the layout resource; events named in the layout
    // are bound to the handlers of the table. The window is created hidden.
    TForm(const char* layoutResource, EventTable events);

    // Closing always goes ahead: the main form ends the application, any other is hidden.
    void Close();
    void Show(int showCommand = SW_SHOWNORMAL);

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // The named control of the layout, of the expected class; EReadError when it is missing.
    template <class T>
    void Bind(T*& field, const char* name)
    {
        field = dynamic_cast<T*>(FindControl(name));
        if (!field)
            ComponentNotFound(name);
    }
    [[noreturn]] static void ComponentNotFound(const char* name); // out of line: one copy, not one per Bind

private:
    TForm(const LayoutObject& layout, EventTable events);
    void Paint(HDC dc, const RECT& area) const override;
    TGraphicControl* GraphicAt(POINT point) const;
    void SetHot(TGraphicControl* control);
    void NextControl(WPARAM wParam, LPARAM lParam);

    friend class TApplication; // gives the forms their owner, and the main form its close
    static inline HWND ownerWindow_ = nullptr; // the application's window; not owned
    bool endsApplication_ = false;             // the main form, whose close ends the application

    bool centreOnDesktop_ = false;
    bool shownOnce_ = false;
    TColor background_;
    UniqueBrush backgroundBrush_;
    HWND lastFocus_ = nullptr;          // a child window, not owned
    TGraphicControl* hot_ = nullptr;    // not owned
    TGraphicControl* captor_ = nullptr; // not owned
};
