#!/usr/bin/env bash
# Fuzzes PLAY strings for a bounded time against the runtime libraries of
# the build dir (argument 1): with libFuzzer when that build uses clang,
# else with the target's seeded random driver. The sanitizers of the build
# dir apply. FERIX_FUZZ_SECONDS sets the time.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${FERIX_FUZZ_SECONDS:-5}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out="$build/fuzz/play"
mkdir -p "$out/corpus"

cache="$build/CMakeCache.txt"
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")
flags=(-std=c++20 -O1 -g -I"$root" -fno-omit-frame-pointer)
if grep -q '^FERIX_SANITIZE:BOOL=ON' "$cache"; then
    flags+=(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
fi
if grep -q '^FERIX_TSAN:BOOL=ON' "$cache"; then
    flags+=(-fsanitize=thread)
fi
libs=("$build/libferix_runtime.a" "$build/libferix_platform.a" -lglut -lGLU -lGL -lX11 -lSDL2 -lncursesw -lpthread)
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

if "$compiler" --version | grep -q clang &&
   "$compiler" "${flags[@]}" -DFERIX_LIBFUZZER -fsanitize=fuzzer "$here/fuzz/play_fuzz.cpp" "${libs[@]}" \
       -o "$out/fuzzer" 2>"$out/build.log"; then
    echo "libFuzzer: play for ${seconds}s"
    exec "$out/fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=256 -artifact_prefix="$out/" \
        "$out/corpus" "$here/fuzz/regress_play"
fi
"$compiler" "${flags[@]}" "$here/fuzz/play_fuzz.cpp" "${libs[@]}" -o "$out/driver"
export FERIX_FUZZ_SEED=${FERIX_FUZZ_SEED:-$RANDOM$RANDOM}
echo "random driver: play for ${seconds}s, seed $FERIX_FUZZ_SEED (FERIX_FUZZ_SEED repeats it)"
exec "$out/driver" "$seconds" "$here/fuzz/regress_play"
