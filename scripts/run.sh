#!/usr/bin/env bash
# Builds tolvimar.exe and opens it under Wine.
#   scripts/run.sh [GAME-FOLDER]
# With a game folder the program is put there and run in place, as a player under Wine would
# use it; afterwards the [Video] section of the folder's sun.ini is printed. With a display and a
# kernel that runs 32-bit programs the window opens there, under this machine's wine32; otherwise
# it is shown on a virtual display in the Debian 12 i386 root (under qemu-user where the kernel
# runs no 32-bit programs) and a screenshot is saved.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup/install.sh"
cmake --preset windows >/dev/null
cmake --build --preset windows --target tolvimar

game=$(mkdir -p "${1:-$root/build/game}" && cd "${1:-$root/build/game}" && pwd)
cp "$root/build/windows/src/tolvimar.exe" "$game/tolvimar.exe"
echo "run: $game/tolvimar.exe"
if [ -n "${DISPLAY:-}" ] && "$root/scripts/guest/runs-i386"; then
  "$root/scripts/wine/run" "$game/tolvimar.exe" || true
else
  shot=$root/build/screenshot.png
  (cd "$root" && unset DISPLAY &&
    scripts/guest/i386-run --share "$game" bash scripts/screenshot.sh "$game/tolvimar.exe" "$shot") || true
  echo "run: the window was shown on a virtual display: screenshot in $shot"
fi
if [ -f "$game/sun.ini" ]; then
  echo "run: [Video] in $game/sun.ini:"
  sed -n '/^\[Video\]/I,/^\[/p' "$game/sun.ini" | sed '$!b;/^\[/d' | tr -d '\r'
fi
