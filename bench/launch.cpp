// Starts each program in turn, round after round, and measures the time from launch until it shows
// a window, and its peak memory while that window is up. Prints a markdown table, with each figure
// also as a ratio to the last program named (the yardstick).
//   launch RUNS PROGRAM... YARDSTICK
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Sample {
    double milliseconds;
    double peakWorkingSetKb;
    double peakPrivateKb;
};

// EnumWindows passes its callback a single value, so the process id going in and the window coming
// out travel together in this struct.
struct Search {
    DWORD pid;
    HWND found;
};

// Returning FALSE stops the enumeration at the first match; TRUE moves on to the next top-level
// window.
BOOL CALLBACK FindShown(HWND window, LPARAM param) noexcept
{
    auto* search = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    RECT area{};
    GetWindowRect(window, &area);
    // The first visible window with an area (an application's zero-size taskbar window doesn't count).
    if (pid == search->pid && IsWindowVisible(window) && !IsRectEmpty(&area)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Launches one program, polls for its window, reads its memory peaks, then asks it to close. The
// sample is filled only if a window appeared, and true also requires that the memory query worked
// and the process ended by itself.
bool Measure(const std::string& program, Sample& sample)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The quotes keep a path with spaces together as one argument.
    std::string commandLine = "\"" + program + "\"";
    LARGE_INTEGER frequency, start, shown;
    QueryPerformanceFrequency(&frequency);
    // Started before CreateProcessA, so creating the process counts towards the time.
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    Search search{process.dwProcessId, nullptr};
    const DWORD deadline = GetTickCount() + 30000;
    // Polling with a short sleep limits the precision of the result to roughly one sleep, and the
    // search gives up after 30 seconds.
    while (!search.found && GetTickCount() < deadline) {
        EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            Sleep(1);
    }
    // Stopped before the settling wait and the memory query, so neither adds to the start-up time.
    QueryPerformanceCounter(&shown);
    bool ok = search.found != nullptr;
    if (ok) {
        // Settled: the window has been painted and the queue is empty.
        DWORD_PTR ignored;
        SendMessageTimeoutA(search.found, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &ignored);
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof memory;
        // The peaks are read before WM_CLOSE is posted, so shutdown work cannot raise them.
        ok = GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory) != FALSE;
        sample.milliseconds = 1000.0 * static_cast<double>(shown.QuadPart - start.QuadPart) /
                              static_cast<double>(frequency.QuadPart);
        sample.peakWorkingSetKb = static_cast<double>(memory.PeakWorkingSetSize) / 1024.0;
        sample.peakPrivateKb = static_cast<double>(memory.PeakPagefileUsage) / 1024.0;
        // The top-level window's owner closes too: WM_CLOSE to the window shown ends either program.
        PostMessageA(search.found, WM_CLOSE, 0, 0);
    }
    // Also reached when no window was found: the process then gets 10 seconds to end before it is
    // killed, so it doesn't run on beside later measurements.
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        ok = false;
    }
    // CreateProcessA gives the caller both handles, and closing them does not affect the process.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ok;
}

// Interpolates between the two nearest sorted values, sorting its own copy. For 10, 20, 30, 40 and
// q = 0.25 the position is 0.75, giving 10 + 0.75 * 10 = 17.5. The list must not be empty, as
// size() - 1 would wrap.
double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    // At q = 1 the position is already the last index, so the upper neighbour is held there.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (position - static_cast<double>(below)) * (values[above] - values[below]);
}

std::string BaseName(const std::string& path)
{
    // Accepts either kind of slash; a path without one is returned whole.
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char** argv)
{
    // Four is the least: the launcher's own name, RUNS, one program and the yardstick.
    if (argc < 4) {
        std::fprintf(stderr, "usage: launch RUNS PROGRAM... YARDSTICK\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    // The yardstick is the last entry and is measured like the rest, so its own row shows ratios
    // of 1.000.
    const std::vector<std::string> programs(argv + 2, argv + argc);
    std::vector<std::vector<Sample>> samples(programs.size());

    // One discarded round warms the caches, then the programs take turns.
    for (int round = -1; round < runs; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            Sample sample{};
            // One failed launch abandons the whole run before any table is printed.
            if (!Measure(programs[i], sample)) {
                std::fprintf(stderr, "launch: %s did not show a window and close\n", programs[i].c_str());
                return 1;
            }
            // Round -1 is measured but not kept, so RUNS = 5 launches each program six times and
            // stores five samples.
            if (round >= 0)
                samples[i].push_back(sample);
        }
    }

    // The member pointer selects which figure to gather, so one lambda serves all three
    // measurements.
    auto column = [&](std::size_t i, double Sample::*field) {
        std::vector<double> values;
        for (const Sample& s : samples[i])
            values.push_back(s.*field);
        return values;
    };
    const std::size_t yardstick = programs.size() - 1;
    const double baseTime = Quantile(column(yardstick, &Sample::milliseconds), 0.5);
    const double baseWorkingSet = Quantile(column(yardstick, &Sample::peakWorkingSetKb), 0.5);
    const double basePrivate = Quantile(column(yardstick, &Sample::peakPrivateKb), 0.5);

    std::printf("| program | runs | start-up median (ms) | min - max (ms) | interquartile (ms) | ratio | "
                "peak working set (KB) | ratio | difference (KB) | peak private (KB) | ratio | difference (KB) |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const std::vector<double> times = column(i, &Sample::milliseconds);
        const double median = Quantile(times, 0.5);
        const double workingSet = Quantile(column(i, &Sample::peakWorkingSetKb), 0.5);
        const double privateKb = Quantile(column(i, &Sample::peakPrivateKb), 0.5);
        // Quantiles 0 and 1 are the minimum and maximum. The differences carry an explicit sign,
        // so a program below the yardstick shows a minus.
        std::printf("| %s | %d | %.1f | %.1f - %.1f | %.1f - %.1f | %.3f | %.0f | %.3f | %+.0f | %.0f | %.3f | %+.0f |\n",
                    BaseName(programs[i]).c_str(), runs, median, Quantile(times, 0), Quantile(times, 1),
                    Quantile(times, 0.25), Quantile(times, 0.75), median / baseTime, workingSet,
                    workingSet / baseWorkingSet, workingSet - baseWorkingSet, privateKb, privateKb / basePrivate,
                    privateKb - basePrivate);
    }
    return 0;
}
