#!/usr/bin/env bash
# Builds one fuzz target under AddressSanitizer and UndefinedBehaviorSanitizer
# and runs it for a bounded time: with libFuzzer when clang provides it, else
# with the seeded random driver beside this script.
# usage: run_fuzz.sh <build dir> <target> [seconds] [folder]
# The folder (this script's by default) holds <target>_fuzz.cpp, the sources
# it needs besides, relative to the project, one a line in <target>.sources,
# its dictionary <target>.dict and its regression inputs regress_<target>.
# FERIX_FUZZ_SECONDS sets the time; FERIX_FUZZ_DRIVER=random skips libFuzzer.
set -euo pipefail
build=$1
target=$2
seconds=${3:-${FERIX_FUZZ_SECONDS:-30}}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
folder=$(cd "${4:-$here}" && pwd)
out="$build/fuzz/$target"
mkdir -p "$out/corpus"

sources=("$folder/${target}_fuzz.cpp")
while read -r extra; do [ -n "$extra" ] && sources+=("$root/$extra"); done <"$folder/$target.sources"
flags=(-std=c++20 -O1 -g -I"$root" -fno-omit-frame-pointer -fno-sanitize-recover=all)
# Leak checks need ptrace, which many CI containers forbid; the targets
# allocate little that outlives a run.
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

if [ "${FERIX_FUZZ_DRIVER:-}" != random ] && command -v clang++ >/dev/null 2>&1 &&
   clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined "${sources[@]}" -o "$out/fuzzer" 2>"$out/build.log"; then
    echo "libFuzzer: $target for ${seconds}s"
    exec "$out/fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 -detect_leaks=0 \
        -dict="$folder/$target.dict" -artifact_prefix="$out/" -print_final_stats=1 \
        "$out/corpus" "$folder/regress_$target"
fi
[ -s "$out/build.log" ] && cat "$out/build.log"
compiler=$(command -v g++ || command -v clang++)
"$compiler" "${flags[@]}" -fsanitize=address,undefined "${sources[@]}" "$here/random_driver.cpp" -o "$out/driver"
echo "random driver: $target for ${seconds}s"
exec "$out/driver" "$seconds" "$folder/regress_$target"
