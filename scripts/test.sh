#!/usr/bin/env bash
# Runs every test, stage by stage, and prints each stage's time:
#   the native unit tests, and again with AddressSanitizer and UndefinedBehaviorSanitizer;
#   the reproducibility of the release and the check of what the program imports;
#   the unit suite built for 64-bit Windows and run by this machine's own wine64, with its
#   generated files (10,000, from a seed the commit gives), each save recorded; then the save
#   check's own faults, each of which the records of those saves and of the native saves against
#   the Windows model must catch, judged natively, and beside them the fuzzers on the file reader
#   and the save, for a minute;
#   on the 32-bit tolvimar.exe that ships, under Wine and a virtual display, as an ordinary user:
#   the unit suite (with fewer generated files) and the end-to-end suite at 96 and 120 dpi, under
#   two generations of Wine side by side, Debian 12's Wine 8 and Debian 13's Wine 10, each in an
#   i386 Debian root of its own: natively where the kernel runs 32-bit programs, under qemu-user
#   where it runs none (or with TOLVIMAR_I386=qemu).
# Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
cache=${TOLVIMAR_CACHE:-$HOME/.cache/tolvimar}
unset DISPLAY # the Wine tests bring their own virtual display

times=()
started=$SECONDS
stage() { # NAME COMMAND...
  local name=$1 start=$SECONDS
  shift
  echo "test: === $name"
  "$@"
  times+=("$(printf '%5d s  %s' $((SECONDS - start)) "$name")")
  echo "test: --- $name: $((SECONDS - start)) s"
}

# The lines each run of the generated files prints of what it covered: against the platform, and
# against the variants of the Windows model (one line for them all, and one for each that is short).
coverage() { # LOG WHERE
  grep -hE '(profile|windows) differential:' "$1" | tr -d '\r' | sed -E 's/^[0-9]+: //' |
    while IFS= read -r line; do echo "test: $2: $line"; done
}
native_suite() {
  cmake --workflow --preset native
  coverage build/native/Testing/Temporary/LastTest.log native
}

stage "set-up" bash scripts/setup/install.sh
stage "native unit tests" native_suite
stage "native unit tests, sanitized" cmake --workflow --preset native-sanitized
stage "reproducible release" bash tests/reproducible.sh
windows_build() {
  cmake --preset windows >/dev/null
  cmake --build --preset windows
  ctest --preset windows -R '^imports$'
}
stage "32-bit build and its imports" windows_build

results=()
status=0
under_wine() { # MACHINE CTEST-SELECTION...
  local machine=$1 version rc=0 log=build/guests/$1.log
  shift
  # The job names its Wine first, so that every result below says where it comes from.
  # It also prints, where it runs, the line of what the generated files covered. CTest's Testing
  # folder is the root's own, as the two run side by side.
  scripts/guest/i386-run --machine "$machine" --private build/windows/Testing bash -c \
    'version="$(wine --version) ($(. /etc/os-release; echo "$PRETTY_NAME"))"
     echo "test: the following results come from $version"
     rc=0
     ctest --preset windows "$@" || rc=$?
     grep -hE "(profile|windows) differential:" build/windows/Testing/Temporary/LastTest.log |
       while IFS= read -r line; do echo "test: 32-bit, $version: $line"; done
     exit $rc' ctest "$@" >"$log" 2>&1 || rc=$?
  version=$(sed -n 's/^test: the following results come from \(.*\)$/\1/p' "$log" | tr -d '\r')
  echo "${version:-Wine on $machine}: $([ $rc -eq 0 ] && echo passed || echo FAILED)" >"$log.result"
  return $rc
}
# The two Wines run side by side; each one's output is printed whole when it ends. (Under
# qemu-user, beside the other stages, they would slow everything down more than they gain.) Each
# job is a process group of its own, stopped with the command.
declare -A wines=()
stop_wines() {
  local pid
  for pid in "${!wines[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
}
trap stop_wines EXIT
wines() { # MACHINE...
  local machine pid rc started=$SECONDS
  mkdir -p build/windows/Testing build/guests
  for machine in "$@"; do
    rm -f "build/guests/$machine.log" "build/guests/$machine.log.result"
    set -m
    under_wine "$machine" -E '^imports$' &
    set +m
    wines[$!]=$machine
  done
  while [ ${#wines[@]} -gt 0 ]; do
    rc=0
    wait -n -p pid "${!wines[@]}" || rc=$?
    machine=${wines[$pid]}
    unset "wines[$pid]"
    echo "test: --- the 32-bit suites on $machine ended with $rc after $((SECONDS - started)) s:"
    cat "build/guests/$machine.log"
    results+=("$(cat "build/guests/$machine.log.result" 2>/dev/null || echo "Wine on $machine: FAILED")")
    [ $rc -eq 0 ] || status=1
  done
}

wine64_suite() {
  cmake --preset windows64 >/dev/null
  cmake --build --preset windows64
  rm -rf build/windows64/records # this run's saves are recorded anew there
  ctest --preset windows64 -j2
  coverage build/windows64/Testing/Temporary/LastTest.log "64-bit, $(wine --version)"
}
stage "64-bit unit suite under this machine's wine64" wine64_suite
# The fuzzers keep one core busy for their minute, and the faults' judging the other, mostly: so
# they run side by side, the fuzzers' output printed after the faults'.
faults_and_fuzzers() {
  local faults=0 fuzzers=0 pid
  mkdir -p build/fuzz
  bash tests/fuzz/run.sh 60 >build/fuzz/output.log 2>&1 &
  pid=$!
  bash tests/mutants/run.sh || faults=$?
  # And a sample of the faults a machine makes of the save, by the run's seed: a fault that lives
  # and is not listed as changing nothing fails the run.
  bash tests/mutants/sweep.sh --sample 12 >build/fuzz/mechanical-sample.log 2>&1 || faults=$?
  grep '^mechanical' build/fuzz/mechanical-sample.log || tail -n 5 build/fuzz/mechanical-sample.log
  wait $pid || fuzzers=$?
  echo "test: the fuzzers, beside them (ended with $fuzzers):"
  cat build/fuzz/output.log
  [ $faults -eq 0 ] && [ $fuzzers -eq 0 ]
}
stage "the save check's faults, caught, and the fuzzers for a minute" faults_and_fuzzers

if [ "${TOLVIMAR_I386:-}" != qemu ] && scripts/guest/runs-i386; then
  road=natively
  # Natively the generated files are cheap: thousands per Wine rather than the 150 that fit the
  # time under qemu-user.
  export TOLVIMAR_PROFILE_FILES=${TOLVIMAR_PROFILE_FILES:-2000}
else
  road="under qemu-user"
fi
stage "32-bit suites under Wine 8 and Wine 10, $road, side by side" wines bookworm trixie
# The i386 interpreter is registered only inside the roots' own namespaces: never for the machine.
ours() {
  local entry
  for entry in /proc/sys/fs/binfmt_misc/*; do
    case $entry in */register | */status) continue ;; esac
    if [[ ${entry##*/} == tolvimar* ]] || grep -qs "^interpreter $cache/" "$entry"; then echo "${entry##*/}"; fi
  done
}
left=$(ours)
if [ -n "$left" ]; then
  echo "test: FAILED: this machine's binfmt_misc holds an entry of ours:" $left
  status=1
fi
printf 'test: %s\n' "${results[@]}"
echo "test: times of the stages:"
printf 'test: %s\n' "${times[@]}"
echo "test: all: $((SECONDS - started)) s"
exit $status
