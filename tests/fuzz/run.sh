#!/usr/bin/env bash
# Builds the fuzzers (clang's libFuzzer, ASan, UBSan) into build/fuzz and runs them for SECONDS in
# all (default 60), shared between the targets. Each target first takes every input kept in
# tests/fuzz/found/<target>/ once, then fuzzes a copy of tests/fuzz/corpus/<target>/ in
# build/fuzz/corpus-<target> (the copy keeps what earlier runs found; the repository's corpus
# stays as it is). Exits non-zero on any crash, sanitizer report or broken property.
#
#   bash tests/fuzz/run.sh [SECONDS]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fuzz=$root/tests/fuzz
build=$root/build/fuzz
seconds=${1:-60}
targets=(profile_sections write_screen_size)
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < ${#targets[@]})); then
  echo "usage: bash tests/fuzz/run.sh [SECONDS], at least ${#targets[@]}" >&2
  exit 2
fi
share=$((seconds / ${#targets[@]}))

compiler=$(command -v clang++-14 || command -v clang++ || true)
if [[ -z $compiler ]]; then
  echo "fuzz: clang++ not found (apt-get install -y --no-install-recommends clang-14 libclang-rt-14-dev)" >&2
  exit 2
fi
echo "fuzz: building into $build"
mkdir -p "$build"
cmake -S "$fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -- --quiet

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# The input that failed in this log: the one libFuzzer wrote, else the last one it was given.
reproducer() {
  local written
  written=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$1" | tail -n 1)
  if [[ -n $written ]]; then echo "$written"; else sed -n 's/^Running: \(.*\)$/\1/p' "$1" | tail -n 1; fi
}

# The file's bytes as a C string literal: printable ASCII as it is, the rest in octal.
c_escaped() {
  od -An -v -tu1 "$1" | awk '{ for (i = 1; i <= NF; ++i) { b = $i
      if (b == 92) printf "\\\\"; else if (b == 34) printf "\\\""; else if (b >= 32 && b < 127) printf "%c", b
      else printf "\\%03o", b } } END { print "" }'
}

# Reports a failure of target $1 whose output is in log $2, and stops.
failed() {
  local target=$1 log=$2 input
  input=$(reproducer "$log")
  echo "----- the end of $log -----" >&2
  tail -n 40 "$log" >&2
  echo "-----" >&2
  echo "fuzz: $target: FAILED" >&2
  if [[ -n $input ]]; then
    echo "fuzz: reproducer: $input" >&2
    if (($(stat -c %s "$input") <= 1024)); then
      echo "fuzz: its bytes: \"$(c_escaped "$input")\"" >&2
    fi
    echo "fuzz: keep it as tests/fuzz/found/$target/<name> and add the input as a row in the unit tests" >&2
    echo "fuzz: replay: $build/fuzz_$target $input" >&2
  fi
  exit 1
}

summaries=()
for target in "${targets[@]}"; do
  binary=$build/fuzz_$target
  log=$build/$target.log
  corpus=$build/corpus-$target
  artifacts=$build/artifacts-$target
  mkdir -p "$corpus" "$artifacts"

  found=()
  while IFS= read -r -d '' file; do found+=("$file"); done < \
    <(find "$fuzz/found/$target" -type f ! -name .gitkeep -print0 2>/dev/null | sort -z)
  if ((${#found[@]} > 0)); then
    echo "fuzz: $target: ${#found[@]} kept input(s) from tests/fuzz/found/$target"
    "$binary" -artifact_prefix="$artifacts/" "${found[@]}" >"$build/$target.found.log" 2>&1 || {
      echo "fuzz: $target: a kept input fails again" >&2
      failed "$target" "$build/$target.found.log"
    }
  fi

  cp -n "$fuzz/corpus/$target/"* "$corpus/"

  echo "fuzz: $target: fuzzing for $share s (log: $log)"
  start=$(date +%s.%N)
  status=0
  "$binary" -max_total_time="$share" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 -dict="$fuzz/ini.dict" \
    -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?
  end=$(date +%s.%N)
  if ((status != 0)); then
    failed "$target" "$log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  summaries+=("$(printf 'fuzz: %s: %s executions in %.1f s, no crash' "$target" "${runs:-?}" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")")
done
printf '%s\n' "${summaries[@]}"
