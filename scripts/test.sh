#!/usr/bin/env bash
# Runs every test: the native unit tests, then the Windows build's unit and end-to-end tests
# under Wine and a virtual display. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
unset DISPLAY # the Wine tests bring their own virtual display

cmake --workflow --preset native
cmake --preset windows >/dev/null
cmake --build --preset windows
if /lib/ld-linux.so.2 --help >/dev/null 2>&1; then
  ctest --preset windows
else
  # This kernel runs no 32-bit programs: the shipped build is checked statically, and the
  # same sources built for 64-bit run the Wine tests under wine64.
  echo "test: no 32-bit programs on this kernel; running the Wine tests on the 64-bit build"
  ctest --preset windows -R imports
  cmake --workflow --preset windows64
fi
