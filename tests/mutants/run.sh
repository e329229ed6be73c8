#!/usr/bin/env bash
# Shows that the generated files of the save against the platform, and against every variant of
# the model of Windows' profile functions, catch the save check's own faults. For each fault of
# tests/mutants/faults.txt it puts that one-line change into a copy of src/resolution in the
# 64-bit test build, builds the unit suite against it (unit_tests_mutant) and runs the generated
# files, as the test command does, under this machine's wine64, up to the first failure. Each fault must fail them; a fault that nothing catches is a hole in the test.
# Prints "mutants: N of N caught". Needs the windows64 preset configured and built.
#   bash tests/mutants/run.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build/windows64
faults=$root/tests/mutants/faults.txt
[ -f "$build/build.ninja" ] || { echo "mutants: configure and build the windows64 preset first" >&2; exit 2; }

# The seed the test command's own run starts from: the commit's.
commit=$(git -C "$root" rev-parse --short=7 HEAD 2>/dev/null || echo 0)
seed=$((0x$commit % 1000000000 + 1))

# The copy back as the sources are, whatever happens.
reset() { cp "$root"/src/resolution/*.cpp "$build/mutant/"; }
trap reset EXIT

names=() files=() lines=() becomes=() roads=()
while IFS= read -r text; do
  case $text in
    "fault: "*) names+=("${text#fault: }") roads+=("") ;;
    "road: "*) roads[${#names[@]} - 1]=${text#road: } ;;
    "file: "*) files+=("${text#file: }") ;;
    "line: "*) lines+=("${text#line: }") ;;
    "becomes: "*) becomes+=("${text#becomes: }") ;;
  esac
done <"$faults"
total=${#names[@]}
[ "$total" -gt 0 ] && [ ${#files[@]} -eq "$total" ] && [ ${#lines[@]} -eq "$total" ] && [ ${#becomes[@]} -eq "$total" ] ||
  { echo "mutants: $faults: every fault needs a file, a line and what it becomes" >&2; exit 2; }

caught=0
for i in "${!names[@]}"; do
  reset
  target=$build/mutant/${files[$i]}
  # The line must be in the file exactly once: a fault that no longer applies is an error.
  if ! FROM=${lines[$i]} TO=${becomes[$i]} perl -0777 -i -pe '
      my ($from, $to) = ($ENV{FROM}, $ENV{TO});
      my $count = () = /^\Q$from\E$/mg;
      die "found $count times\n" unless $count == 1;
      s/^\Q$from\E$/$to/m;' "$target"; then
    echo "mutants: \"${names[$i]}\": its line is not in ${files[$i]} once; mend tests/mutants/faults.txt" >&2
    exit 1
  fi
  log=$build/mutant/fault-$i.log
  start=$SECONDS
  if ! cmake --build "$build" --target unit_tests_mutant >"$log" 2>&1; then
    echo "mutants: \"${names[$i]}\" does not build:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
  # The files against the Windows model first: they run in seconds, where the platform's take
  # minutes; the platform's run only where those pass, and never for a fault of the road in
  # place, which the platform here does not take. Last, the judges' own rows: a fault that only
  # they catch is named so (the generated files do not yet reach it).
  filters=('WindowsDifferential.*' 'ProfileDifferential.*' 'SaveJudges.*:WriteScreenSize*')
  [ "${roads[$i]}" = "in place" ] && filters=('WindowsDifferential.*' 'SaveJudges.*:WriteScreenSize*')
  by=
  for filter in "${filters[@]}"; do
    by=$filter
    env TOLVIMAR_PROFILE_FIRST_FAULT=1 TOLVIMAR_COMMIT_SEED="$seed" TOLVIMAR_WINE_ARCH=win64 TOLVIMAR_WINE_SLOT=mutant \
      "$root/scripts/wine/as-player" "$root/scripts/wine/run" "$build/tests/unit/unit_tests_mutant.exe" \
      --gtest_filter="$filter" >>"$log" 2>&1 || true
    grep -q '^\[  FAILED  \]' "$log" && break
  done
  if grep -q '^\[  FAILED  \]' "$log"; then
    caught=$((caught + 1))
    if [ "$by" = 'SaveJudges.*:WriteScreenSize*' ]; then
      echo "mutants: caught by the judges' rows alone ($((SECONDS - start)) s): ${names[$i]}"
    else
      echo "mutants: caught ($((SECONDS - start)) s): ${names[$i]}: $(grep -m1 -o 'file of seed [0-9]*[^:]*: [^:]*' "$log")"
    fi
  elif grep -q '^\[  PASSED  \]' "$log"; then
    echo "mutants: NOT CAUGHT ($((SECONDS - start)) s): ${names[$i]} (log: $log)"
  else
    echo "mutants: no verdict for \"${names[$i]}\"; the run's end:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
done
echo "mutants: $caught of $total caught"
[ "$caught" -eq "$total" ]
