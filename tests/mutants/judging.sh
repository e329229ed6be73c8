# What run.sh and sweep.sh share: the native build, the records of this run's saves, the copy of the
# sources a fault is put into, and the judging of the records. Sourced, with $root set.
build=$root/build/native
wine_records=("$root"/build/windows64/records/wine-*.rec)
windows_records=("$build"/records/windows.rec "$build"/records/windows-every-cut.rec)
[ -f "$build/build.ninja" ] || { echo "mutants: configure and build the native preset first" >&2; exit 2; }
[ -f "${wine_records[0]}" ] || { echo "mutants: no records of saves against the platform: run the 64-bit suite first" >&2; exit 2; }
for f in "${windows_records[@]}"; do [ -f "$f" ] || { echo "mutants: no records of saves against the Windows model: run the native unit tests first" >&2; exit 2; }; done

# The copy back as the sources are, whatever happens.
reset() { cp "$root"/src/resolution/*.cpp "$root"/src/classlib/{Files,IniFiles,Unicode}.cpp "$build/mutant/"; }
trap reset EXIT

# Judges the records in two processes side by side, up to the first fault either finds: 0 where
# every record holds, 1 at a fault, 2 where a file is broken or a save asked what no record holds;
# else what the process ended with (124: it ran past $judge_seconds, where that is set). Where
# $record_seconds is set, a record whose save runs past it is a fault.
judge() { # LOG FILE...
  local log=$1 part pid rc status=0
  shift
  local -A parts=()
  for part in 0 1; do
    # A fault that loops is told by the record that runs past its time; one that eats memory, by
    # the bound on it (a few hundred megabytes serve the largest record).
    (ulimit -v 4000000
     exec timeout --kill-after=5 "${judge_seconds:-0}" "$build/tests/mutants/judge_records_mutant" --first-fault \
       --part $part/2 --keep "$build/mutant" ${record_seconds:+--record-seconds "$record_seconds"} "$@") >"$log.$part" 2>&1 &
    parts[$!]=$part
  done
  while [ ${#parts[@]} -gt 0 ]; do
    rc=0 pid=
    wait -n -p pid "${!parts[@]}" || rc=$?
    # Both parts ended at once (a fault that crashes at the first record): the other is gone too.
    [ -n "${pid:-}" ] || { [ $status -ne 0 ] || status=$rc; break; }
    unset "parts[$pid]"
    if [ $rc -eq 1 ]; then
      status=1
      for pid in "${!parts[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
      parts=()
    elif [ $rc -ne 0 ] && [ $status -eq 0 ]; then
      status=$rc
    fi
  done
  cat "$log".[01] >"$log"
  rm -f "$log".[01]
  return $status
}


# Judges the records with the fault now built in: the platform's first (not for a fault of the road
# in place, which the platform here does not take), then the Windows variants', up to the first
# that fails it; with "windows first", the other way round (theirs are a few megabytes, the
# platform's hundreds: a sweep of many faults finds most of them there sooner). Sets caught_by
# (platform, windows, or "" where every record held), caught_how (the fault it found), unanswered
# (set where a save asked what no record holds) and broken (the exit code of a judging that gave
# no verdict, else 0).
judge_in_turn() { # LOG ROAD [ORDER]
  local log=$1 road=$2 order=${3:-} judge rc
  caught_by= caught_how= unanswered= broken=0
  local judges=()
  [ "$road" = "in place" ] || judges+=(platform)
  if [ "$order" = "windows first" ]; then judges=(windows "${judges[@]}"); else judges+=(windows); fi
  for judge in "${judges[@]}"; do
    case $judge in
      platform) set -- "${wine_records[@]}" ;;
      windows) set -- "${windows_records[@]}" ;;
    esac
    rc=0
    judge "$log.$judge" "$@" || rc=$?
    cat "$log.$judge" >>"$log"
    if [ $rc -eq 1 ]; then
      caught_by=$judge
      caught_how=$(grep -m1 '^judge_records: FAULT: ' "$log.$judge" | sed 's/^judge_records: FAULT: //' | cut -c1-200)
      return 0
    fi
    if [ $rc -eq 2 ] && grep -q 'asked what the tape cannot answer' "$log.$judge"; then
      unanswered=1
    elif [ $rc -ne 0 ]; then
      broken=$rc
      return 0
    fi
  done
}
