// Start-up: the application object, its title, the main window, the message loop.
#include "Forms.h"
#include "Unit1.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    try {
        Application->Initialize();
        Application->SetTitle("Kolvane Utility");
        Application->CreateForm(Form1);
        Application->Run();
    } catch (...) {
        return ReportStartupFailure(std::current_exception());
    }
    return 0;
}
