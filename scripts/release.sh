#!/usr/bin/env bash
# Makes the release of the shipped 32-bit build: build/windows/release/tolvimar-<version>.zip with
# tolvimar.exe and ReadMe.txt, and its SHA-256 beside it in tolvimar-<version>.zip.sha256.
# The same commit gives the same bytes, wherever and whenever it is built: the PE timestamp comes
# from SOURCE_DATE_EPOCH (else the last commit's time), and the zip has a fixed order, times and
# permissions. Before the zip is kept, the program unpacked from it is run under Wine: Save & Exit
# must write sun.ini beside it and exit with 0.
#   scripts/release.sh [--no-run-check]    (--no-run-check: only build and pack, for the tests)
set -euo pipefail
cd "$(dirname "$0")/.."
run_check=1
[ "${1:-}" = --no-run-check ] && run_check=
bash scripts/setup/install.sh >/dev/null
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}

cmake --preset windows >/dev/null
targets=(tolvimar readme)
[ -n "$run_check" ] && targets+=(e2e_tests tolvimar_nolayout tolvimar_testhooks)
cmake --build --preset windows --target "${targets[@]}" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
out=$(pwd)/build/windows/release
zip=tolvimar-$version.zip

# The zip's entries: fixed order, one time (the source date, in UTC) and one mode for all, and
# no extra fields (-X: no owner, no extended times); no folder entries.
stage=$out/stage
rm -rf "$out" && mkdir -p "$stage"
cp build/windows/src/tolvimar.exe build/windows/src/ReadMe.txt "$stage/"
chmod 0644 "$stage"/*
touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*
(cd "$stage" && TZ=UTC LC_ALL=C zip -q -X -D "../$zip.new" tolvimar.exe ReadMe.txt)

if [ -n "$run_check" ]; then
  check=$out/check
  mkdir "$check"
  unzip -q "$out/$zip.new" -d "$check"
  e2e=(build/windows/tests/e2e/e2e_tests.exe build/windows/src/tolvimar.exe
       build/windows/tests/e2e/tolvimar_nolayout.exe build/windows/tests/e2e/tolvimar_testhooks.exe
       "$check/tolvimar.exe" --gtest_filter='Release.*')
  echo "release: running tolvimar.exe from the unpacked zip under Wine"
  # The file is looked at too: a test that was skipped would pass without writing it.
  if ! (unset DISPLAY; scripts/guest/i386-run scripts/wine/as-player --writable "$check" scripts/wine/run "${e2e[@]}") ||
     ! grep -qi '^ScreenWidth=' "$check/sun.ini" 2>/dev/null; then
    echo "release: the program unpacked from the zip failed its run; no release made" >&2
    rm -f "$out/$zip.new"
    exit 1
  fi
  rm -rf "$check"
fi

mv "$out/$zip.new" "$out/$zip"
rm -rf "$stage"
(cd "$out" && sha256sum "$zip" >"$zip.sha256")
unzip -l "$out/$zip"
echo "release: $out/$zip"
echo "release: $(cat "$out/$zip.sha256")"
