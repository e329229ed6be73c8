#!/usr/bin/env bash
# Fails when the program imports a DLL outside the system DLLs every Windows since XP SP3 has.
set -euo pipefail
exe=$1
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
allowed='^(KERNEL32|USER32|GDI32|msvcrt)\.dll$'
dlls=$($objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
bad=$(printf '%s\n' "$dlls" | grep -viE "$allowed" || true)
printf 'imports: %s\n' $dlls
subsystem=$($objdump -p "$exe" | awk '/MajorSubsystemVersion/{a=$2}/MinorSubsystemVersion/{b=$2}END{print a"."b}')
echo "subsystem version: $subsystem"
[ -z "$bad" ] || { echo "not allowed: $bad" >&2; exit 1; }
[ "$subsystem" = "5.1" ] || { echo "subsystem version must be 5.1 for Windows XP" >&2; exit 1; }
