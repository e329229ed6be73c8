// Save time against the size of the settings file: the program's save beside the platform
// writer's own two writes (ScreenWidth, then ScreenHeight) on the same files, and beside what
// reading every section's entries once through the platform would cost. A file of N sections is
// a player's file (its [Video] third) followed by sections of three keys each; it is an hour old
// when saved, as a player's file is. Prints a markdown table of medians.
//   save_time [RUNS]          (the file is made in the temporary folder)
#include "Files.h"
#include "IniFiles.h"
#include "SettingsWriter.h"
#include "SysUtils.h"
#include "WideText.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string PlayersFile(int sections)
{
    std::string text = "[Intro]\r\nPlay=no\r\n"
                       "[Options]\r\nGameSpeed=2\r\nDifficulty=1\r\nScrollRate=3\r\n"
                       "[Video]\r\nAllowHiResModes=yes\r\nScreenWidth=640\r\nScreenHeight=480\r\n";
    for (int s = 3; s < sections; ++s) {
        const std::string n = std::to_string(s);
        text += "[Section" + n + "]\r\nName=Player " + n + "\r\nVolume=0.300000\r\nHandle=Kane" + n + "\r\n";
    }
    return text;
}

double Now()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The file holds `bytes`, an hour old, and the profile functions keep no copy of it.
void Prepare(const std::string& path, const std::string& bytes)
{
    const std::wstring file = Wide(path);
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());
    if (!WriteWholeFile(SystemFileSystem(), path, bytes)) {
        std::fprintf(stderr, "save_time: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
    time.QuadPart -= 36000000000ull;
    const FILETIME anHourAgo{time.LowPart, time.HighPart};
    HANDLE handle = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(handle, nullptr, nullptr, &anHourAgo);
    CloseHandle(handle);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::string path = Narrow(temp) + "tolvimar-save-time.ini";
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::wstring file = Wide(path);

    std::printf("| sections | file (KB) | platform writer's two writes (ms) | the program's save (ms) | ratio | "
                "reading every section's entries once (ms) |\n|---|---|---|---|---|---|\n");
    for (const int sections : {50, 500, 5000, 20000}) {
        const std::string bytes = PlayersFile(sections);
        std::vector<double> platform, program;
        for (int run = 0; run < runs; ++run) {
            Prepare(path, bytes);
            double start = Now();
            const bool written = WritePrivateProfileStringW(L"Video", L"ScreenWidth", L"1600", file.c_str()) &&
                                 WritePrivateProfileStringW(L"Video", L"ScreenHeight", L"1200", file.c_str());
            platform.push_back(Now() - start);

            Prepare(path, bytes);
            start = Now();
            try {
                resolution::WriteScreenSize(path, "1600", "1200", SystemProfileFunctions(), SystemFileSystem());
            } catch (const Exception& e) {
                std::fprintf(stderr, "save_time: %s\n", e.Message().c_str());
                return 1;
            }
            program.push_back(Now() - start);
            if (!written) {
                std::fprintf(stderr, "save_time: the platform's writer failed\n");
                return 1;
            }
        }

        // One read of each section's entries, on the file as a player has it (old, so the platform
        // answers from its copy). Past 5,000 sections, 1,000 reads spread evenly over the file stand
        // for all of them.
        Prepare(path, bytes);
        const int step = sections > 5000 ? sections / 1000 : 1;
        std::wstring buffer(1 << 16, L'\0');
        const double start = Now();
        for (int s = 0; s < sections; s += step) {
            const std::wstring name = s == 2 ? L"Video" : s == 0 ? L"Intro" : s == 1 ? L"Options" : L"Section" + std::to_wstring(s);
            GetPrivateProfileSectionW(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
        }
        const double reads = (Now() - start) * step;

        const double platformMs = Median(platform), programMs = Median(program);
        std::printf("| %d | %.0f | %.1f | %.1f | %.2f | %.0f%s |\n", sections, bytes.size() / 1024.0, platformMs,
                    programMs, programMs / platformMs, reads, step > 1 ? " (from 1,000 reads)" : "");
        std::fflush(stdout);
    }
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());
    DeleteFileW(file.c_str());
    return 0;
}
