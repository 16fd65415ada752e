#!/usr/bin/env bash
# Fuzzes the translator for a bounded time (under AddressSanitizer and
# UndefinedBehaviorSanitizer in the sanitizer build): random bytes and
# mutated corpus programs must never crash or hang it, and the C++ it emits
# for the mutants it accepts must compile without warnings. Argument: the
# build dir, which holds the driver ferixc_fuzz.
# FERIX_FUZZ_SECONDS sets the fuzzing time (default 9), FERIX_FUZZ_KEEP how
# many accepted mutants are compiled (default 100; sampled over the run),
# FERIX_FUZZ_SEED the seed (default: from the clock; printed to replay).
set -euo pipefail
build=$1
seconds=${FERIX_FUZZ_SECONDS:-9}
keep=${FERIX_FUZZ_KEEP:-100}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out="$build/fuzz/translate"
rm -rf "$out/accepted"
mkdir -p "$out/accepted"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
compiler=$(command -v g++ || command -v clang++)
timeout $((seconds * 3 + 30)) "$build/ferixc_fuzz" "$seconds" "$here/corpus" "$out/accepted" "$keep"
compile() { "$compiler" -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I"$root" "$@"; }
# All kept mutants in one file, each in a namespace of its own, so that the
# runtime's headers are read once: their includes come first.
shopt -s nullglob
mutants=("$out"/accepted/mutant*.cpp)
[ ${#mutants[@]} -gt 0 ] || { echo "no mutant was accepted"; exit 0; }
all="$out/all_mutants.cpp"
grep -h '^#include' "${mutants[@]}" | sort -u > "$all"
for cpp in "${mutants[@]}"; do
    echo "namespace $(basename "$cpp" .cpp) {"
    grep -v '^#include' "$cpp"
    echo "}"
done >> "$all"
if ! compile "$all" 2> "$out/all_mutants.err"; then
    # Name the mutant: each alone.
    for cpp in "${mutants[@]}"; do
        compile "$cpp" ||
            { echo "emitted C++ of $(basename "$cpp" .cpp).bas does not compile"; cat "${cpp%.cpp}.bas"; exit 1; }
    done
    cat "$out/all_mutants.err"
    echo "the kept mutants compile alone but not together"
    exit 1
fi
echo "emitted C++ of ${#mutants[@]} kept mutants compiles"
