#!/usr/bin/env bash
# Builds tolvimar.exe and opens it under Wine.
#   scripts/run.sh [GAME-FOLDER]
# With a game folder the program is put there and run in place, as a player under Wine would
# use it; afterwards the [Video] section of the folder's sun.ini is printed. Without a display
# it runs on a virtual one and saves a screenshot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
if /lib/ld-linux.so.2 --help >/dev/null 2>&1; then preset=windows arch=--win32; else preset=windows64 arch=--win64; fi
cmake --preset $preset >/dev/null
cmake --build --preset $preset --target tolvimar

game=${1:-$root/build/game}
mkdir -p "$game"
cp "$root/build/$preset/src/tolvimar.exe" "$game/tolvimar.exe"
echo "run: $game/tolvimar.exe"
if [ -n "${DISPLAY:-}" ]; then
  "$root/scripts/wine-run" $arch "$game/tolvimar.exe" || true
else
  shot=$root/build/screenshot.png
  prefix=$root/build/wineprefix; [ $arch = --win64 ] && prefix=$root/build/wineprefix64
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$0" "$1" "$2" >/dev/null 2>&1 & pid=$!
    for i in $(seq 1 300); do xwininfo -root -tree 2>/dev/null | grep -q Screenwright && break; sleep 0.1; done
    sleep 1; import -window root "$3"
    WINEPREFIX=$4 wineserver -k; wait $pid' \
    "$root/scripts/wine-run" $arch "$game/tolvimar.exe" "$shot" "$prefix" || true
  echo "run: no display, so the window was shown on a virtual one: screenshot in $shot"
fi
if [ -f "$game/sun.ini" ]; then
  echo "run: [Video] in $game/sun.ini:"
  sed -n '/^\[Video\]/I,/^\[/p' "$game/sun.ini" | sed '$!b;/^\[/d' | tr -d '\r'
fi
