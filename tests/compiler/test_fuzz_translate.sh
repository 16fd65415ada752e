#!/usr/bin/env bash
# Fuzzes the translator for a bounded time under AddressSanitizer and
# UndefinedBehaviorSanitizer: random bytes and mutated corpus programs must
# never crash or hang it, and the C++ it emits for a mutant it accepts must
# compile without warnings. Argument: the build dir.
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
flags=(-std=c++20 -O1 -g -I"$root" -fno-omit-frame-pointer -fno-sanitize-recover=all -fsanitize=address,undefined)
"$compiler" "${flags[@]}" "$root"/compiler/{source,lexer,parser,names,emit,translate}.cpp \
    "$here/fuzz/translate_fuzz.cpp" "$here/fuzz/mutate_driver.cpp" -o "$out/driver"
timeout $((seconds * 3 + 30)) "$out/driver" "$seconds" "$here/corpus" "$out/accepted"
for cpp in "$out"/accepted/*.cpp; do
    [ -e "$cpp" ] || continue
    "$compiler" -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I"$root" "$cpp" ||
        { echo "emitted C++ of $(basename "$cpp" .cpp).bas does not compile"; cat "${cpp%.cpp}.bas"; exit 1; }
done
echo "emitted C++ of every kept mutant compiles"
