// Start-up: the application object, its title, the main window, the message loop.
#include "Application.h"
#include "Unit1.h"

#include <windows.h>

#include <cstdlib>

// The runtime's default for std::terminate. Its own version writes a demangled report to the
// console, which a GUI program does not have; defining it here keeps that version and its
// demangler (a tenth of the program) out. Every error that can be reported is caught before this.
namespace __gnu_cxx {
void __verbose_terminate_handler()
{
    std::abort();
}
} // namespace __gnu_cxx

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    try {
        Application->Initialize();
        Application->SetTitle("Kolvane Utility");
        Application->CreateForm(Form1);
        Application->Run();
    } catch (...) {
        return ReportStartupFailure();
    }
    return 0;
}
