#!/usr/bin/env bash
# The benchmark: start-up time, file size and peak memory of tolvimar.exe against two yardsticks
# built with the same toolchain and flags and started the same way under Wine: a Win32 program
# that only opens one empty window, and the program's own window written straight on Win32 (the
# target); and the time a save takes against the size of sun.ini, beside the platform writer's
# own two writes on the same files. Prints the figures and writes them to bench/report.md.
#   bash bench/run.sh [--machine bookworm|trixie] [RUNS]
# RUNS of each program, interleaved (default 25), under Debian 12's Wine 8 (bookworm, the default)
# or Debian 13's Wine 10 (trixie).
set -euo pipefail
cd "$(dirname "$0")/.."
machine=bookworm
if [ "${1:-}" = --machine ]; then
  machine=$2
  shift 2
fi
runs=${1:-25}
bash scripts/setup/install.sh >/dev/null
unset DISPLAY # a virtual display of its own, as in the tests

# Everything is measured on the shipped 32-bit build, under the wine32 of an i386 Debian root
# (scripts/guest/i386-run): natively where the kernel runs 32-bit programs, otherwise under
# qemu-user.
cmake --preset windows >/dev/null
cmake --build --preset windows --target tolvimar bare_window bare_form bench_launch save_time >/dev/null
save_runs=5
build_note="the shipped 32-bit build under Debian's wine32 in an i386 Debian root"
if [ "${TOLVIMAR_I386:-}" = qemu ] || ! scripts/guest/runs-i386; then
  build_note+=", under qemu-user (emulated i386 code$(scripts/guest/runs-i386 || echo ", as this kernel
runs no 32-bit programs")). Under emulation every figure of time is many times what a real machine
takes: compare the program with the bare window, not with a clock"
else
  build_note+=", natively"
fi

size_of() { stat -c %s "$1"; }
program_size=$(size_of build/windows/src/tolvimar.exe)
bare_size=$(size_of build/windows/bench/bare_window.exe)
form_size=$(size_of build/windows/bench/bare_form.exe)

echo "bench: $runs interleaved runs of each under Wine, then the save time..."
output=$(scripts/guest/i386-run --machine "$machine" bash -c 'wine --version && scripts/wine/run "$@" &&
  echo "save time:" && exec scripts/wine/run build/windows/bench/save_time.exe '"$save_runs" wine-run \
  build/windows/bench/bench_launch.exe "$runs" build/windows/src/tolvimar.exe build/windows/bench/bare_window.exe \
  build/windows/bench/bare_form.exe |
  tr -d '\r')
wine_version=$(grep -m1 '^wine-' <<<"$output")
table=$(sed '/^save time:/q' <<<"$output" | grep '^|')
save_table=$(sed -n '/^save time:/,$p' <<<"$output" | grep '^|')
[ -n "$save_table" ] || { echo "bench: the save time was not measured" >&2; exit 1; }
save_ratio=$(grep '^| 20000 ' <<<"$save_table" | awk -F'|' '{gsub(/ /, "", $6); print $6}')
field() { grep "^| $1 " <<<"$table" | awk -F'|' -v n="$2" '{gsub(/ /, "", $n); print $n}'; }
time_ratio=$(field tolvimar.exe 7)
working_set_difference=$(field tolvimar.exe 10)
private_difference=$(field tolvimar.exe 13)
# The same against one empty window, from the medians.
against_empty() { # COLUMN: ratio for times, difference for memory
  awk -v a="$(field tolvimar.exe "$1")" -v b="$(field bare_window.exe "$1")" -v kind="$2" \
    'BEGIN {if (kind == "ratio") printf "%.3f", a / b; else printf "%+.0f", a - b}'
}
empty_time_ratio=$(against_empty 4 ratio)
empty_working_set_difference=$(against_empty 8 difference)
empty_private_difference=$(against_empty 11 difference)

verdict() { # 1 when the target is met
  if [ "$1" = 1 ]; then echo "met"; else echo "missed"; fi
}
time_ok=$(awk -v r="$time_ratio" 'BEGIN {print (r <= 1.02)}')
size_ok=$(awk -v s="$program_size" 'BEGIN {print (s <= 256 * 1024)}')
working_set_ok=$(awk -v d="$working_set_difference" 'BEGIN {print (d + 0 <= 256)}')
private_ok=$(awk -v d="$private_difference" 'BEGIN {print (d + 0 <= 256)}')
save_ok=$(awk -v r="$save_ratio" 'BEGIN {print (r != "" && r <= 3)}')

report=$(cat <<REPORT
# Benchmark: tolvimar.exe against its own window written bare

Reproduce with \`bash bench/run.sh --machine $machine $runs\` on Debian 12 (it installs what it needs). Run on
$(date -u +%Y-%m-%d), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), kernel
$(uname -r), $wine_version, in a 1024x768 Xvfb display.

Two yardsticks, built by the same toolchain with the same flags and linked statically and stripped
as \`tolvimar.exe\` is:

- \`bare_form.exe\` (bench/bare_form.cpp), the target: the program's window written straight on
  Win32 with nothing else: the same frame, styles and client size, owned by a zero-size window
  that carries the taskbar entry; a bold "Resolution" group box with ten radio buttons, white on
  black; the hidden edit box; a 400 x 170 picture already in memory (no JPEG); the two flat
  buttons' captions painted by the window. No program that shows this window can start faster or
  use less than this by much.
- \`bare_window.exe\` (bench/bare.cpp): one empty window and a message loop.

The launcher (bench/launch.cpp) runs inside Wine and starts the three programs in turn, one
discarded warm-up round and then $runs rounds; each start is timed from \`CreateProcess\` until the
program's first visible window with an area is on screen, peak memory is read once that window has
been painted, and the window is then closed.

## Start-up and memory

Measured on $build_note.

$table

Every ratio and difference in the table is against the window written bare (\`bare_form.exe\`).
Against one empty window, \`tolvimar.exe\` takes $empty_time_ratio times its start-up, and
$empty_working_set_difference KB of working set and $empty_private_difference KB of private memory more.

## File size

Of the shipped 32-bit build, stripped.

| program | bytes | KB | ratio |
|---|---|---|---|
| tolvimar.exe | $program_size | $((program_size / 1024)) | $(awk -v a="$program_size" -v b="$form_size" 'BEGIN {printf "%.2f", a / b}') |
| bare_form.exe | $form_size | $((form_size / 1024)) | 1.00 |
| bare_window.exe | $bare_size | $((bare_size / 1024)) | $(awk -v a="$bare_size" -v b="$form_size" 'BEGIN {printf "%.2f", a / b}') |

## Against the targets

| target | measured | |
|---|---|---|
| start-up within 1.02 times the bare window's | $time_ratio | $(verdict "$time_ok") |
| stripped tolvimar.exe of 256 KB or less | $((program_size / 1024)) KB | $(verdict "$size_ok") |
| peak working set within 256 KB of the bare window's | $working_set_difference KB | $(verdict "$working_set_ok") |
| peak private memory within 256 KB of the bare window's | $private_difference KB | $(verdict "$private_ok") |
| a save of 20,000 sections within 3 times the platform writer's own two writes | $save_ratio | $(verdict "$save_ok") |

"The bare window" here is the program's window written bare.

## Save time against the size of sun.ini

Measured by \`save_time.exe\` (bench/save_time.cpp: the program's own save code, compiled without
link-time optimisation as the tests are) on the same machine, in the same Wine. Each file is a
player's \`sun.ini\` (\`[Video]\` its third section) followed by sections of three keys, an hour old when
saved, as a player's file is; each time is the median of $save_runs saves of a fresh copy. "The
platform writer's two writes" is \`WritePrivateProfileStringW\` of \`ScreenWidth\`, then
\`ScreenHeight\`, alone; "the program's save" is the whole of what Save & Exit does to the file:
keep its bytes, flush the platform's copy, read the section names and \`[Video]\` through the
platform, the same two writes, flush, read back through the platform, read the file and judge
its lines section by section. The last column is what reading every section's entries once
through the platform costs (\`GetPrivateProfileSectionW\` per section, on the old file, so the
platform answers from its copy); the save no longer does that, as each call looks the section up
by name again.

$save_table

REPORT
)
# The explanation of the costs is written by hand below the figures and kept from run to run.
costs=$(sed -n '/^## What costs/,$p' bench/report.md 2>/dev/null || true)
[ -n "$costs" ] && report+=$'\n\n'"$costs"
printf '%s\n' "$report" >bench/report.md
printf '%s\n' "$table"
printf '%s\n' "$save_table"
echo "bench: against one empty window: start-up $empty_time_ratio, working set $empty_working_set_difference KB, private $empty_private_difference KB"
echo "bench: tolvimar.exe $program_size bytes, bare_form.exe $form_size bytes, bare_window.exe $bare_size bytes"
echo "bench: report written to bench/report.md"
