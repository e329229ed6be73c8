#!/usr/bin/env bash
# Runs every test: the native unit tests, the check of what the program imports, then the
# Windows build's unit and end-to-end tests under Wine and a virtual display, on the 32-bit
# tolvimar.exe that ships, as an ordinary user. Where the kernel runs no 32-bit programs they run
# on two emulated machines, for two generations of Wine, each running the unit suite (with its
# saves of generated files against the platform's own writer) and the end-to-end suite at 96 and
# 120 dpi: Debian 12's Wine 8 and Debian 13's Wine 10.
# Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup/install.sh
unset DISPLAY # the Wine tests bring their own virtual display

cmake --workflow --preset native
bash tests/reproducible.sh
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows -R '^imports$'

results=()
status=0
under_wine() { # MACHINE CTEST-SELECTION...
  local machine=$1 version rc=0
  shift
  # The job names its Wine first, so that every result below says where it comes from.
  scripts/guest/i386-run --machine "$machine" bash -c \
    'echo "test: the following results come from $(wine --version) ($(. /etc/os-release; echo "$PRETTY_NAME"))"
     exec ctest --preset windows "$@"' ctest "$@" | tee build/wine-results.log || rc=$?
  version=$(sed -n 's/^test: the following results come from \(.*\)$/\1/p' build/wine-results.log | tr -d '\r')
  results+=("${version:-Wine on $machine}: $([ $rc -eq 0 ] && echo passed || echo FAILED)")
  [ $rc -eq 0 ] || status=1
}
if scripts/guest/runs-i386; then
  under_wine host -E '^imports$' # this machine's own Wine: the fast path
else
  under_wine bookworm -E '^imports$'
  under_wine trixie -E '^imports$'
fi
printf 'test: %s\n' "${results[@]}"
exit $status
