#!/usr/bin/env bash
# Makes the release zip of the shipped 32-bit build: tolvimar.exe and ReadMe.txt for players.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target tolvimar
(cd build/windows && cpack --config CPackConfig.cmake >/dev/null)
zip=$(ls build/windows/release/tolvimar-*.zip)
unzip -l "$zip"
echo "release: $zip"
