#!/usr/bin/env bash
# The save's mechanical faults: every fault the standard mutation operators make of the save's
# sources (tests/mutants/mechanical.py), judged as run.sh judges its faults, on the Windows
# variants' records first (the smaller), then the platform's, then the unit suite's rows (all but
# the runs of generated files, whose saves the records hold). Every fault is built in at once, into the native copy run.sh uses,
# each switched on by its number (TOLVIMAR_MUTANT): one build, then seconds a fault. A fault whose
# judging crashes or runs past its time counts as killed; one that lives must be listed, with why
# it changes nothing a player or the platform could see, in tests/mutants/equivalent.txt.
#   bash tests/mutants/sweep.sh               every fault; writes tests/mutants/mechanical-result.txt
#   bash tests/mutants/sweep.sh --sample N    N faults chosen by the run's seed (TOLVIMAR_COMMIT_SEED,
#                                             else the commit), one at least in each file of src/resolution
#   bash tests/mutants/sweep.sh --settle      the last whole sweep's survivors held again against
#                                             the equivalents file
#   bash tests/mutants/sweep.sh --again       the last whole sweep's survivors judged again (after a
#                                             row or a shape was added to kill them)
#   bash tests/mutants/sweep.sh --resume      a whole sweep that stopped, taken up where it stopped
# Ends with "mechanical faults: K killed, E equivalent (listed), S alive of N"; fails on a fault
# alive and not listed. Needs what run.sh needs, and Debian's python3-clang-14.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
equivalent=$root/tests/mutants/equivalent.txt
result=$root/tests/mutants/mechanical-result.txt

# The faults that lived, held again against the equivalents file, and the result's last line
# counted anew: run alone (--settle) once a survivor has been read and listed.
settle() { # RESULT
  python3 - "$1" "$equivalent" <<'EOF'
import sys
result, equivalent = sys.argv[1], sys.argv[2]
listed = set()
for line in open(equivalent, encoding='utf-8'):
    f = line.rstrip('\n').split('\t')
    if not line.startswith('#') and len(f) >= 4 and f[3]:
        listed.add((f[0], f[1], f[2]))
rows, counts, notes = [], {'killed': 0, 'equivalent': 0, 'alive': 0}, []
for line in open(result, encoding='utf-8'):
    f = line.rstrip('\n').split('\t')
    if line.startswith('#') and not line.startswith('# The last whole sweep'):
        notes.append(line)  # what is said of the sweep, such as where it stopped
    if line.startswith('#') or line.startswith('mechanical faults:') or len(f) < 5:
        continue
    if not f[0].startswith('killed'):
        f[0] = 'equivalent (listed)' if (f[1].split(':')[0].split('/')[-1], f[3], f[4]) in listed else 'ALIVE'
    counts['killed' if f[0].startswith('killed') else 'equivalent' if f[0].startswith('equivalent') else 'alive'] += 1
    rows.append('\t'.join(f))
summary = 'mechanical faults: %d killed, %d equivalent (listed), %d alive of %d' % (
    counts['killed'], counts['equivalent'], counts['alive'], len(rows))
with open(result, 'w', encoding='utf-8') as out:
    out.write('# The last whole sweep (tests/mutants/sweep.sh): each fault, what became of it, the line it changed.\n')
    out.write(''.join(notes))
    out.write(''.join(r + '\n' for r in sorted(rows)))
    out.write(summary + '\n')
print(summary)
sys.exit(1 if counts['alive'] else 0)
EOF
}
if [ "${1:-}" = --settle ]; then
  settle "$result"
  exit
fi
. "$root/tests/mutants/judging.sh"
sample= again= resume=
if [ "${1:-}" = --sample ]; then
  sample=${2:?"--sample takes a count"}
  [[ $sample =~ ^[0-9]+$ ]] || { echo "mechanical: --sample takes a count" >&2; exit 2; }
elif [ "${1:-}" = --resume ]; then
  resume=1
elif [ "${1:-}" = --again ]; then
  [ -f "$result" ] || { echo "mechanical: no sweep to take again: $result" >&2; exit 2; }
  again=1
fi
# A fault that loops for ever is stopped, and counted killed: a record's save that runs past
# record_seconds (each takes milliseconds) is a fault, and judge_seconds bounds the whole judging.
record_seconds=3 judge_seconds=60
work=$build/mutant/mechanical
mkdir -p "$work"
started=$SECONDS

# The faults, numbered by their line, and which of them this run takes.
/usr/bin/python3 "$root/tests/mutants/mechanical.py" list >"$work/all.jsonl"
seed=${TOLVIMAR_COMMIT_SEED:-$(git -C "$root" rev-parse --short=7 HEAD 2>/dev/null | xargs -I{} printf '%d' 0x{} || echo 1)}
# Each chosen fault: its number, id, file, the line before and after it (as the equivalents file
# names them), and what it does.
python3 - "$root" "$work/all.jsonl" "${sample:-0}" "$seed" "${again:+$result}" "$result" >"$work/chosen.tsv" <<'EOF'
import json, os, random, sys
root, listing, count, seed, again, result = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], sys.argv[6]
faults = list(enumerate(json.loads(line) for line in open(listing)))

def lines(f):
    old = open(root + '/' + f['file'], 'rb').read()
    new = old
    for start, end, text in sorted(f['edits'], reverse=True):
        new = new[:start] + text.encode() + new[end:]
    at = min(e[0] for e in f['edits'])
    first = old.rfind(b'\n', 0, at) + 1
    return old[first:old.find(b'\n', at)].decode().strip(), new[first:new.find(b'\n', at)].decode().strip()

def key(f):
    before, after = lines(f)
    return (f['file'].split('/')[-1], before, after)
if again:
    alive = {line.split('\t')[1] for line in open(again) if line.startswith('ALIVE\t')}
    faults = [x for x in faults if x[1]['id'] in alive]
if count and os.path.exists(result):
    # Of the faults the last whole sweep judged (by their text: the file, the line before and
    # after), so that a survivor is one it did not leave alive.
    judged = set()
    for line in open(result, encoding='utf-8'):
        f = line.rstrip('\n').split('\t')
        if len(f) >= 5 and not line.startswith('#'):
            judged.add((f[1].split(':')[0].split('/')[-1], f[3], f[4]))
    faults = [x for x in faults if key(x[1]) in judged] or faults
if count:
    rng = random.Random(seed)
    chosen = []
    for path in sorted({f['file'] for _, f in faults if f['file'].startswith('src/resolution/')}):
        chosen.append(rng.choice([x for x in faults if x[1]['file'] == path]))
    rest = [x for x in faults if x not in chosen]
    chosen += rng.sample(rest, max(0, min(len(rest), count - len(chosen))))
    faults = sorted(chosen, key=lambda x: x[0])
for number, f in faults:
    before, after = lines(f)
    print('\t'.join([str(number), f['id'], f['file'].split('/')[-1], before, after, f['what']]))
EOF

# Every fault built in at once. The build is configured first, where it is due: configuring
# copies the sources into the mutant copy again, over the faults.
cmake "$build" >"$work/build.log" 2>&1
/usr/bin/python3 "$root/tests/mutants/mechanical.py" schema "$work/all.jsonl" "$root" "$build/mutant"
if ! cmake --build "$build" --target judge_records_mutant unit_tests_mutant >>"$work/build.log" 2>&1; then
  echo "mechanical: the faults do not build together:" >&2
  grep -m5 'error' "$work/build.log" >&2
  exit 1
fi
if ! grep -q TOLVIMAR_MUTANT "$build/mutant/SaveJudges.cpp"; then
  echo "mechanical: the build put the sources back over the faults" >&2
  exit 1
fi
echo "mechanical: $(wc -l <"$work/all.jsonl") faults built in $((SECONDS - started)) s; judging $(wc -l <"$work/chosen.tsv")"

listed() { # FILE BEFORE AFTER: the fault is in the equivalents file, with its reason
  # (through the environment: awk would read escapes in -v values, and the lines hold backslashes)
  [ -f "$equivalent" ] && F=$1 B=$2 A=$3 awk -F'\t' '!/^#/ && $1 == ENVIRON["F"] && $2 == ENVIRON["B"] && $3 == ENVIRON["A"] && $4 != "" {found = 1} END {exit !found}' "$equivalent"
}

killed=0 equivalents=0 alive=0 total=0
by_platform=0 by_windows=0 by_rows=0 by_crash=0
started=$SECONDS
declare -A done_before=()
if [ -n "$resume" ] && [ -f "$work/outcomes.txt" ]; then
  while IFS=$'\t' read -r outcome id _; do
    done_before[$id]=1
    total=$((total + 1))
    case $outcome in
      killed*) killed=$((killed + 1)) ;;
      equivalent*) equivalents=$((equivalents + 1)) ;;
      *) alive=$((alive + 1)) ;;
    esac
    case $outcome in
      *"platform's records"*) by_platform=$((by_platform + 1)) ;;
      *"Windows variants'"*) by_windows=$((by_windows + 1)) ;;
      *rows*) by_rows=$((by_rows + 1)) ;;
      killed:*) by_crash=$((by_crash + 1)) ;;
    esac
  done <"$work/outcomes.txt"
  echo "mechanical: taken up after $total faults judged before"
else
  : >"$work/outcomes.txt"
fi
while IFS=$'\t' read -r number id file before after what; do
  [ -z "${done_before[$id]:-}" ] || continue
  total=$((total + 1))
  log=$work/fault.log
  : >"$log"
  export TOLVIMAR_MUTANT=$number
  judge_in_turn "$log" "" "windows first"
  by=$caught_by
  [ "$broken" -eq 0 ] || by=crash
  if [ -z "$by" ]; then
    rc=0
    (ulimit -v 4000000; exec timeout --kill-after=5 60 "$build/tests/mutants/unit_tests_mutant" --gtest_brief=1 \
      --gtest_filter='-*Differential*') >>"$log" 2>&1 || rc=$?
    [ $rc -eq 0 ] || by=rows
  fi
  unset TOLVIMAR_MUTANT
  case $by in
    platform) outcome="killed by the platform's records"; by_platform=$((by_platform + 1)) ;;
    windows) outcome="killed by the Windows variants' records"; by_windows=$((by_windows + 1)) ;;
    rows) outcome="killed by the rows"; by_rows=$((by_rows + 1)) ;;
    crash) outcome="killed: the judging crashed or ran past its time"; by_crash=$((by_crash + 1)) ;;
    *) if listed "$file" "$before" "$after"; then outcome="equivalent (listed)"; else outcome="ALIVE"; fi ;;
  esac
  case $outcome in
    killed*) killed=$((killed + 1)) ;;
    equivalent*) equivalents=$((equivalents + 1)) ;;
    *) alive=$((alive + 1)) ;;
  esac
  printf '%s\t%s\t%s\t%s\t%s\n' "$outcome" "$id" "$what" "$before" "$after" >>"$work/outcomes.txt"
  echo "mechanical: $total/$(wc -l <"$work/chosen.tsv") ($((SECONDS - started)) s) $outcome: $id: $what: $after"
done <"$work/chosen.tsv"
reset

summary="mechanical faults: $killed killed, $equivalents equivalent (listed), $alive alive of $total"
echo "mechanical: $by_platform by the platform's records, $by_windows by the Windows variants' records, $by_rows by the rows, $by_crash crashed or ran too long; $((SECONDS - started)) s"
echo "$summary"
if [ -n "$again" ]; then
  # The survivors judged again take their new lines in the last whole sweep's result.
  python3 - "$result" "$work/outcomes.txt" <<'EOF'
import sys
result, again = sys.argv[1], sys.argv[2]
new = {line.split('\t')[1]: line for line in open(again, encoding='utf-8')}
lines = [new.get(line.split('\t')[1], line) if '\t' in line else line for line in open(result, encoding='utf-8')]
open(result, 'w', encoding='utf-8').write(''.join(lines))
EOF
  settle "$result"
elif [ -z "$sample" ]; then
  { echo "# The last whole sweep (tests/mutants/sweep.sh): each fault, what became of it, the line it changed."
    sort "$work/outcomes.txt"
    echo "$summary"; } >"$result"
  settle "$result"
else
  # A sampled fault the last whole sweep left alive too is told, and does not fail the run: it is
  # in the sweep's result, to be killed or listed there. Any other that lives fails it.
  known=0
  while IFS=$'\t' read -r outcome id what before after; do
    [ "$outcome" = ALIVE ] || continue
    if [ -f "$result" ] && F=${id%%:*} B=$before A=$after awk -F'\t' '$1 == "ALIVE" && $2 ~ ("^" ENVIRON["F"] ":") && $4 == ENVIRON["B"] && $5 == ENVIRON["A"] {found = 1} END {exit !found}' "$result"; then
      known=$((known + 1))
      echo "mechanical: alive, as in the last whole sweep ($(basename "$result")): $id"
    else
      echo "mechanical: ALIVE, and not in the last whole sweep's survivors: $id"
    fi
  done <"$work/outcomes.txt"
  [ "$alive" -eq "$known" ]
fi
