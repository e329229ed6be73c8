#!/usr/bin/env bash
# Starts a Windows program under Wine on a virtual display, saves a screenshot of the screen once
# its main window is shown and the screen has stopped changing, and ends it.
#   screenshot.sh PROGRAM PNG      (fails when no screenshot was saved)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine/env"
rm -f "$2"
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$0" "$1" >/dev/null 2>&1 & pid=$!
  for i in $(seq 1 600); do xwininfo -root -tree 2>/dev/null | grep -q Screenwright && break; sleep 0.1; done
  # Painted: two shots half a second apart are the same (under emulation the paint comes late).
  import -window root "$2.last.png"
  for i in $(seq 1 120); do
    sleep 0.5; import -window root "$2"
    [ "$(compare -metric AE "$2" "$2.last.png" null: 2>&1)" = 0 ] && break
    cp "$2" "$2.last.png"
  done
  rm -f "$2.last.png"
  wineserver -k; wait $pid; [ -s "$2" ]' "$here/wine/run" "$1" "$2"
