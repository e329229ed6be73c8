// The application object and the form: start-up, the message loop, closing, the error report.
#pragma once

#include "Controls.h"
#include "SysUtils.h"

#include <exception>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TGraphicControl;

class TForm : public TWinControl {
public:
    using EventTable = std::initializer_list<std::pair<const char*, TNotifyEvent>>;

    // Builds the form and its controls from the layout resource; events named in the layout
    // are bound to the handlers of the table. The window is created hidden.
    TForm(const char* layoutResource, EventTable events);

    // Closing always goes ahead; closing the main form ends the application.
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
            throw EReadError(std::string("Component ") + name + " not found");
    }

private:
    TForm(const LayoutObject& layout, EventTable events);
    void ReadChildren(TWinControl& parent, const LayoutObject& layout, const Scaler& scale, EventTable events);
    void Paint(HDC dc, const RECT& area) const;
    TGraphicControl* GraphicAt(POINT point) const;
    void SetHot(TGraphicControl* control);
    void NextControl(WPARAM wParam, LPARAM lParam);

    bool centreOnDesktop_ = false;
    bool shownOnce_ = false;
    TColor background_;
    UniqueBrush backgroundBrush_;
    HWND lastFocus_ = nullptr;          // a child window, not owned
    TGraphicControl* hot_ = nullptr;    // not owned
    TGraphicControl* captor_ = nullptr; // not owned
};

class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();
    void SetTitle(const std::string& title);
    HWND Handle() const noexcept { return handle_; }
    TForm* MainForm() const noexcept { return mainForm_; }

    // The first form created becomes the main form; the application owns every form.
    template <class T>
    void CreateForm(T*& reference)
    {
        auto form = std::make_unique<T>();
        reference = form.get();
        if (!mainForm_)
            mainForm_ = form.get();
        forms_.push_back(std::move(form));
    }

    // Shows the main form as the program was asked to start, then runs the loop until termination.
    void Run();
    void Terminate();

    // The report of an error that no handler caught: silent for EAbort, otherwise an error box.
    void HandleException(std::exception_ptr error);
    void ShowException(const std::string& message);

    // An application-modal message box in front of every form, even a topmost one.
    int ShowMessageBox(const std::string& text, const std::string& caption, UINT flags);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Minimize();
    void Restore();

    HWND handle_ = nullptr;
    std::string title_;
    UniqueIcon icon_;
    UniqueIcon smallIcon_;
    TForm* mainForm_ = nullptr; // one of forms_
    std::vector<std::unique_ptr<TForm>> forms_;
    bool terminated_ = false;
};

extern TApplication* Application;

// The last-resort report of an error that escaped start-up: "Application Error", then exit code 1.
int ReportStartupFailure(std::exception_ptr error);
