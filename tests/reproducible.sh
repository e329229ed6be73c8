#!/usr/bin/env bash
# The release is reproducible: the current tree, copied into two folders of different names and
# depths and packed there with different time zones, locales and umasks, gives the same zip.
set -euo pipefail
cd "$(dirname "$0")/.."
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
# Each copy compiles every object itself: one taken from the compiler cache would be the other's.
export CCACHE_DISABLE=1
work=$(mktemp -d /tmp/tolvimar-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT

pack() { # folder TZ locale umask
  mkdir -p "$1"
  git ls-files -z --cached --others --exclude-standard |
    tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -xf - -C "$1"
  (cd "$1" && umask "$4" && TZ=$2 LC_ALL=$3 bash scripts/release.sh --no-run-check >/dev/null)
  sha256sum "$1"/build/windows/release/*.zip | cut -c1-64
}
first=$(pack "$work/a" UTC C 022)
second=$(pack "$work/second/copy/of/the/tree" Pacific/Auckland C.UTF-8 077)
echo "reproducible: $first"
echo "reproducible: $second"
if [ "$first" != "$second" ]; then
  echo "reproducible: the two builds differ" >&2
  exit 1
fi
echo "reproducible: 1 passed, 0 failed"
