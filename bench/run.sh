#!/usr/bin/env bash
# The benchmark: start-up time, file size and peak memory of tolvimar.exe against a bare Win32
# program that only opens one empty window, built with the same toolchain and flags and started the
# same way under Wine. Prints the figures and writes them to bench/report.md.
#   bash bench/run.sh [RUNS]          RUNS of each program, interleaved (default 25)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-25}
bash scripts/setup.sh >/dev/null
unset DISPLAY # a virtual display of its own, as in the tests

# Sizes are of the shipped 32-bit build. Timing and memory need a Wine that runs the build: the
# 32-bit one where the kernel runs 32-bit programs, otherwise the same sources built for 64-bit.
cmake --preset windows >/dev/null
cmake --build --preset windows --target tolvimar bare_window >/dev/null
if /lib/ld-linux.so.2 --help >/dev/null 2>&1; then
  preset=windows arch=--win32 build_note="the shipped 32-bit build under wine32"
else
  preset=windows64 arch=--win64
  build_note="the 64-bit build of the same sources under wine64 (this kernel runs no 32-bit programs)"
  cmake --preset windows64 >/dev/null
fi
cmake --build --preset $preset --target tolvimar bare_window bench_launch >/dev/null

size_of() { stat -c %s "$1"; }
wine_version() { wine --version 2>/dev/null || /usr/lib/wine/wine64 --version 2>/dev/null || echo Wine; }
program_size=$(size_of build/windows/src/tolvimar.exe)
bare_size=$(size_of build/windows/bench/bare_window.exe)

echo "bench: $runs interleaved runs of each under $(wine_version)..."
table=$(scripts/wine-run $arch build/$preset/bench/bench_launch.exe "$runs" \
  build/$preset/src/tolvimar.exe build/$preset/bench/bare_window.exe | tr -d '\r')
row=$(grep '^| tolvimar.exe' <<<"$table")
field() { awk -F'|' -v n="$1" '{gsub(/ /, "", $n); print $n}' <<<"$row"; }
time_ratio=$(field 7)
working_set_difference=$(field 10)
private_difference=$(field 13)

verdict() { # 1 when the target is met
  if [ "$1" = 1 ]; then echo "met"; else echo "missed"; fi
}
time_ok=$(awk -v r="$time_ratio" 'BEGIN {print (r <= 1.05)}')
size_ok=$(awk -v s="$program_size" 'BEGIN {print (s <= 256 * 1024)}')
working_set_ok=$(awk -v d="$working_set_difference" 'BEGIN {print (d + 0 <= 1024)}')
private_ok=$(awk -v d="$private_difference" 'BEGIN {print (d + 0 <= 1024)}')

report=$(cat <<REPORT
# Benchmark: tolvimar.exe against a bare window

Reproduce with \`bash bench/run.sh $runs\` on Debian 12 (it installs what it needs). Run on
$(date -u +%Y-%m-%d), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), kernel
$(uname -r), $(wine_version), in a 1024x768 Xvfb display.

The yardstick, \`bare_window.exe\` (bench/bare.cpp), registers a class, opens one empty window and
runs a message loop; it is built by the same toolchain with the same flags and linked statically and
stripped as \`tolvimar.exe\` is. The launcher (bench/launch.cpp) runs inside Wine and starts the two
programs in turn, one discarded warm-up round and then $runs rounds; each start is timed from
\`CreateProcess\` until the program's first visible window with an area is on screen, peak memory is
read once that window has been painted, and the window is then closed.

## Start-up and memory

Measured on $build_note.

$table

Every ratio and difference is against the bare window's median.

## File size

Of the shipped 32-bit build, stripped.

| program | bytes | KB | ratio |
|---|---|---|---|
| tolvimar.exe | $program_size | $((program_size / 1024)) | $(awk -v a="$program_size" -v b="$bare_size" 'BEGIN {printf "%.2f", a / b}') |
| bare_window.exe | $bare_size | $((bare_size / 1024)) | 1.00 |

## Against the targets

| target | measured | |
|---|---|---|
| start-up within 1.05 times the bare window's | $time_ratio | $(verdict "$time_ok") |
| stripped tolvimar.exe of 256 KB or less | $((program_size / 1024)) KB | $(verdict "$size_ok") |
| peak memory within 1 MB (1024 KB) of the bare window's: working set | $working_set_difference KB | $(verdict "$working_set_ok") |
| the same: private memory | $private_difference KB | $(verdict "$private_ok") |

$(cat bench/costs.md)
REPORT
)
printf '%s\n' "$report" >bench/report.md
printf '%s\n' "$table"
echo "bench: tolvimar.exe $program_size bytes, bare_window.exe $bare_size bytes"
echo "bench: report written to bench/report.md"
