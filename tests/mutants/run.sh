#!/usr/bin/env bash
# Shows that the proof catches each fault the save's check could have. For each fault of
# tests/mutants/faults.txt it puts that change into a copy of src/resolution in the native build,
# builds the save against it, and judges the records of this test run's saves, up to the first
# failure: first those against the platform's own functions (recorded under wine64,
# build/windows64/records), then those against every variant of the model of Windows' functions
# (recorded by the native unit tests, build/native/records); where both pass, the unit suite's own
# rows. Each fault must fail one of them: a fault that nothing catches is a hole in the proof. The
# records replay natively, so a fault takes seconds, not a run under Wine.
# Prints a line per fault, saying what caught it, and "mutants: N of N caught". Needs the native
# preset built and both folders of records made.
#   bash tests/mutants/run.sh [FAULTS]     (default: tests/mutants/faults.txt)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
faults=${1:-$root/tests/mutants/faults.txt}
. "$root/tests/mutants/judging.sh"

# Each fault: its name, its road, and its edits, each a file, a line and what it becomes (a fault
# may take more than one line, where two checks stand in for each other).
names=() roads=() edits=()
file= line=
while IFS= read -r text; do
  case $text in
    "fault: "*) names+=("${text#fault: }") roads+=("") edits+=("") file= ;;
    "road: "*) roads[${#names[@]} - 1]=${text#road: } ;;
    "file: "*) file=${text#file: } ;;
    "line: "*) line=${text#line: } ;;
    "becomes: "*)
      [ -n "$file" ] && [ -n "$line" ] || { echo "mutants: $faults: \"${names[-1]}\": a line needs its file before it" >&2; exit 2; }
      edits[${#names[@]} - 1]+="$file"$'\x1f'"$line"$'\x1f'"${text#becomes: }"$'\x1e'
      line= ;;
  esac
done <"$faults"
total=${#names[@]}
[ "$total" -gt 0 ] || { echo "mutants: $faults holds no fault" >&2; exit 2; }
for i in "${!names[@]}"; do
  [ -n "${edits[$i]}" ] || { echo "mutants: $faults: \"${names[$i]}\" changes no line" >&2; exit 2; }
done

# Each record must play again, with the program's own save, as its save went: else its tape cannot
# stand in for the platform, and a fault caught on it would prove nothing.
if ! "$build/tests/proof/judge_records" --as-recorded "${wine_records[@]}" "${windows_records[@]}" >"$build/mutant/as-recorded.log"; then
  echo "mutants: records that do not play again as their saves went:" >&2
  grep -m5 'NOT AS RECORDED' "$build/mutant/as-recorded.log" >&2
  exit 1
fi
echo "mutants: every record plays again as its save went: $(grep -o '[0-9]* records,' "$build/mutant/as-recorded.log" |
  awk '{n += $1} END {print n}') records"

# Configured first, where it is due: configuring copies the sources into the copy again, over a
# fault.
cmake "$build" >/dev/null
caught=0 by_platform=0 by_windows=0 by_rows=0
started=$SECONDS
rm -f "$build"/mutant/*.rec
for i in "${!names[@]}"; do
  reset
  # Each line must be in its file exactly once: a fault that no longer applies is an error.
  while IFS=$'\x1f' read -r -d $'\x1e' file from to; do
    if ! FROM=$from TO=$to perl -0777 -i -pe '
        my ($from, $to) = ($ENV{FROM}, $ENV{TO});
        my $count = () = /^\Q$from\E$/mg;
        die "found $count times\n" unless $count == 1;
        s/^\Q$from\E$/$to/m;' "$build/mutant/$file"; then
      echo "mutants: \"${names[$i]}\": its line is not in $file once; mend tests/mutants/faults.txt" >&2
      exit 1
    fi
  done <<<"${edits[$i]}"
  log=$build/mutant/fault-$i.log
  start=$SECONDS
  if ! cmake --build "$build" --target judge_records_mutant >"$log" 2>&1; then
    echo "mutants: \"${names[$i]}\" does not build:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
  judge_in_turn "$log" "${roads[$i]}"
  if [ "$broken" -ne 0 ]; then
    echo "mutants: no verdict for \"${names[$i]}\":" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
  [ -z "$unanswered" ] || echo "mutants: \"${names[$i]}\" asks the platform what no record holds" >>"$log"
  by=$caught_by how=$caught_how
  if [ -z "$by" ]; then
    if ! cmake --build "$build" --target unit_tests_mutant >>"$log" 2>&1; then
      echo "mutants: \"${names[$i]}\" does not build into the unit suite:" >&2
      tail -n 20 "$log" >&2
      exit 1
    fi
    rows=0
    "$build/tests/mutants/unit_tests_mutant" --gtest_brief=1 --gtest_filter='SaveJudges*:WriteScreenSize*:Records*' >>"$log" 2>&1 || rows=$?
    if [ $rows -ne 0 ] && grep -q '^\[  FAILED  \]' "$log"; then
      by=rows
      how=$(grep -m1 '^\[  FAILED  \] ' "$log" | sed 's/^\[  FAILED  \] //')
    fi
  fi
  case $by in
    platform) what="the platform's records"; by_platform=$((by_platform + 1)) ;;
    windows) what="the Windows variants' records"; by_windows=$((by_windows + 1)) ;;
    rows) what="the rows alone"; by_rows=$((by_rows + 1)) ;;
  esac
  if [ -n "$by" ]; then
    caught=$((caught + 1))
    echo "mutants: caught by $what ($((SECONDS - start)) s): ${names[$i]}: $how"
  else
    echo "mutants: NOT CAUGHT ($((SECONDS - start)) s): ${names[$i]} (log: $log)"
  fi
done
echo "mutants: $caught of $total caught in $((SECONDS - started)) s: $by_platform by the platform's records, $by_windows by the Windows variants' records, $by_rows by the rows alone"
[ "$caught" -eq "$total" ]
