#!/usr/bin/env bash
# `make fuzz`: builds the libFuzzer targets of tests/fuzz/ with the fuzz preset
# (clang 16) and runs each for FUZZ_SECONDS (600), FUZZ_JOBS (the number of
# cores) at a time, every target from its seed corpus in the tree (or only
# those named in FUZZ_TARGETS, separated by spaces). New inputs
# gather in build-fuzz/corpus/NAME, logs in build-fuzz/logs/NAME.log, crashes
# in build-fuzz/crashes/. Prints the executions of each target; fails when one
# of them found a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-600}
jobs=${FUZZ_JOBS:-$(nproc)}

tools/install-deps.sh
tools/install-deps.sh clang-16 libclang-rt-16-dev

out=build-fuzz
cmake --preset fuzz >/dev/null
mkdir -p "$out/logs" "$out/crashes"
if ! cmake --build --preset fuzz -j "$jobs" >"$out/logs/build.log" 2>&1; then
  tail -40 "$out/logs/build.log"
  exit 1
fi
targets=${FUZZ_TARGETS:-$(cd tests/fuzz/corpus && ls)}
run_one() {
  local name=$1
  mkdir -p "$out/corpus/$name"
  "$out/tests/fuzz/${name}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$out/crashes/$name-" "$out/corpus/$name" "tests/fuzz/corpus/$name" \
    >"$out/logs/$name.log" 2>&1 || true
}
export -f run_one
export out seconds
echo "Fuzzing each target for $seconds s, $jobs at a time: $(echo $targets)"
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {}'

failed=0
printf '%-16s %14s  %s\n' target executions result
for name in $targets; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$name.log" | grep -o '[0-9]*$' | tail -1 || echo 0)
  if ls "$out/crashes/$name-"* >/dev/null 2>&1; then
    result="CRASH: $(ls "$out/crashes/$name-"* | head -1)"
    failed=1
  else
    result="no crash"
  fi
  printf '%-16s %14s  %s\n' "$name" "${runs:-0}" "$result"
done
exit $failed
