#!/usr/bin/env bash
# Fuzzes the translator for a bounded time (under AddressSanitizer and
# UndefinedBehaviorSanitizer in the sanitizer build): random bytes and
# mutated corpus programs must never crash or hang it, and the C++ it emits
# for a mutant it accepts must compile without warnings. Argument: the
# build dir, which holds the driver ferixc_fuzz.
# FERIX_FUZZ_SECONDS sets the time (default 10).
set -euo pipefail
build=$1
seconds=${FERIX_FUZZ_SECONDS:-10}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out="$build/fuzz/translate"
rm -rf "$out/accepted"
mkdir -p "$out/accepted"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
compiler=$(command -v g++ || command -v clang++)
timeout $((seconds * 3 + 30)) "$build/ferixc_fuzz" "$seconds" "$here/corpus" "$out/accepted"
for cpp in "$out"/accepted/*.cpp; do
    [ -e "$cpp" ] || continue
    "$compiler" -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I"$root" "$cpp" ||
        { echo "emitted C++ of $(basename "$cpp" .cpp).bas does not compile"; cat "${cpp%.cpp}.bas"; exit 1; }
done
echo "emitted C++ of every kept mutant compiles"
