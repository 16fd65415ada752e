#!/usr/bin/env bash
# Builds the network fuzz target under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs it for a bounded time: with libFuzzer
# when clang provides it, else with the values' seeded random driver.
# usage: run_fuzz.sh <build dir> [seconds]
# FERIX_FUZZ_SECONDS sets the time; FERIX_FUZZ_DRIVER=random skips libFuzzer.
set -euo pipefail
build=$1
seconds=${2:-${FERIX_FUZZ_SECONDS:-10}}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
target=connection_spec
out="$build/fuzz/$target"
mkdir -p "$out/corpus"

sources=("$here/${target}_fuzz.cpp" "$root/runtime/network/connection_spec.cpp"
         "$root/runtime/network/address_scan.cpp" "$root/runtime/values/number_text.cpp")
flags=(-std=c++20 -O1 -g -I"$root" -fno-omit-frame-pointer -fno-sanitize-recover=all)
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

if [ "${FERIX_FUZZ_DRIVER:-}" != random ] && command -v clang++ >/dev/null 2>&1 &&
   clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined "${sources[@]}" -o "$out/fuzzer" 2>"$out/build.log"; then
    echo "libFuzzer: $target for ${seconds}s"
    exec "$out/fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 -detect_leaks=0 \
        -dict="$here/$target.dict" -artifact_prefix="$out/" -print_final_stats=1 \
        "$out/corpus" "$here/regress_$target"
fi
[ -s "$out/build.log" ] && cat "$out/build.log"
compiler=$(command -v g++ || command -v clang++)
"$compiler" "${flags[@]}" -fsanitize=address,undefined "${sources[@]}" "$root/tests/values/fuzz/random_driver.cpp" \
    -o "$out/driver"
echo "random driver: $target for ${seconds}s"
exec "$out/driver" "$seconds" "$here/regress_$target"
