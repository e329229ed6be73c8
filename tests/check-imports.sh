#!/usr/bin/env bash
# Fails when the program imports a DLL or a function outside tests/xp-imports.txt (what Windows XP
# SP3 has), or when its PE header asks for a newer Windows than XP.
set -euo pipefail
export LC_ALL=C # one sort order for comm
exe=$1
allowed=$(dirname "$0")/xp-imports.txt
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
header=$($objdump -p "$exe")

# "DLL function" for each import, by name.
imports=$(awk '/DLL Name:/ {dll = $3; next}
               dll && /^\t[0-9a-f]+\t +[0-9]+  / {print dll, $3}
               /^$/ {dll = ""}' <<<"$header" | sort -u)
[ -n "$imports" ] || { echo "no imports read from $exe" >&2; exit 1; }
echo "imports: $(awk '{print $1}' <<<"$imports" | sort -u | tr '\n' ' ')($(wc -l <<<"$imports") functions)"

unlisted=$(comm -23 <(echo "$imports") <(grep -v '^#' "$allowed" | sort -u))
subsystem=$(awk '/MajorSubsystemVersion/ {a = $2} /MinorSubsystemVersion/ {b = $2} END {print a "." b}' <<<"$header")
echo "subsystem version: $subsystem"
status=0
if [ -n "$unlisted" ]; then
  echo "imports not known to exist on Windows XP SP3 (see $allowed):" >&2
  echo "$unlisted" >&2
  status=1
fi
[ "$subsystem" = "5.1" ] || { echo "subsystem version must be 5.1 for Windows XP" >&2; status=1; }
exit $status
