#!/usr/bin/env bash
# Runs every test: the native unit tests, the check of what the program imports, then the
# Windows build's unit and end-to-end tests under Wine and a virtual display, on the 32-bit
# tolvimar.exe that ships. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
unset DISPLAY # the Wine tests bring their own virtual display

cmake --workflow --preset native
bash tests/reproducible.sh
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows -R '^imports$'
scripts/i386-run ctest --preset windows -E '^imports$'
