// The application object: start-up, the message loop, the window that carries the title and the
// icon on the taskbar and owns every form, and the reports of an error that no handler caught.
#pragma once

#include "Forms.h"
#include "WindowRoute.h"

#include <memory>
#include <string>
#include <vector>

class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();
    void SetTitle(const std::string& title);
    HWND Handle() const noexcept { return handle_; }

    // The first form created becomes the main form; the application owns every form.
    template <class T>
    void CreateForm(T*& reference)
    {
        TForm::ownerWindow_ = handle_;
        auto form = std::make_unique<T>();
        reference = form.get();
        if (!mainForm_) {
            mainForm_ = form.get();
            mainForm_->endsApplication_ = true;
        }
        forms_.push_back(std::move(form));
    }

    // Shows the main form as the program was asked to start, then runs the loop until the quit
    // message that the main form's close posts.
    void Run();

    // The report of an error that no handler caught: silent for EAbort, otherwise an error box.
    // Called inside the catch block that holds the error.
    void HandleException();
    void ShowException(const std::string& message);

    // An application-modal message box in front of every form, even a topmost one.
    int ShowMessageBox(const std::string& text, const std::string& caption, UINT flags);

private:
    friend struct WindowRoute<TApplication>;
    void Attached(HWND window) noexcept { handle_ = window; }
    void Detached() noexcept {}
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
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
// Called inside the catch block that holds the error.
int ReportStartupFailure();
