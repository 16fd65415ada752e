#!/usr/bin/env bash
# tools/check runs its three passes even when one fails, and ends by
# naming every failure: here with cmake and ctest stood in for, in a copy
# of the script outside the source tree.
set -u
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/tools" "$work/tree/tests" "$work/bin"
cp "$SOURCE/tools/check" "$work/tree/tools/check"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/tools/deps.sh"
: >"$work/tree/tests/tsan.supp"
chmod +x "$work/tree/tools/deps.sh"

# cmake: logs each call and makes the folder it configures; a build of the
# folder in $FAIL_BUILD fails.
cat >"$work/bin/cmake" <<'SH'
#!/bin/sh
echo "cmake $*" >>"$LOG"
while [ $# -gt 0 ]; do
    case $1 in
        -B) mkdir -p "$2" ;;
        --build) [ "$2" = "$FAIL_BUILD" ] && exit 2 ;;
    esac
    shift
done
exit 0
SH
# ctest: logs the folder it runs in; in $FAIL_TESTS it fails two tests.
cat >"$work/bin/ctest" <<'SH'
#!/bin/sh
folder=$(basename "$PWD")
echo "ctest in $folder" >>"$LOG"
if [ "$folder" = "$FAIL_TESTS" ]; then
    mkdir -p Testing/Temporary
    printf '3:core.first_broken\n9:e2e.second_broken\n' >Testing/Temporary/LastTestsFailed.log
    exit 8
fi
exit 0
SH
chmod +x "$work/bin/cmake" "$work/bin/ctest"

status=0
fail() { echo "FAIL: $*"; status=1; }

run_check() {  # failing build folder, failing test folder
    : >"$work/log"
    (cd "$work/tree" && LOG="$work/log" FAIL_BUILD=$1 FAIL_TESTS=$2 PATH="$work/bin:$PATH" \
        tools/check >"$work/out" 2>&1)
}

run_check none none
code=$?
[ "$code" = 0 ] || fail "all passing: exit $code"
grep -q "all three passes passed" "$work/out" || fail "all passing: no closing line"

run_check none build
code=$?
[ "$code" = 1 ] || fail "plain tests failing: exit $code"
for folder in build-sanitize build-tsan; do
    grep -q "ctest in $folder" "$work/log" || fail "plain tests failing: no tests run in $folder"
done
grep -q "plain: core.first_broken" "$work/out" && grep -q "plain: e2e.second_broken" "$work/out" ||
    fail "plain tests failing: the failed tests are not named at the end: $(tail -5 "$work/out")"

run_check build-sanitize build-tsan
code=$?
[ "$code" = 1 ] || fail "two passes failing: exit $code"
grep -q "ctest in build$" "$work/log" && grep -q "ctest in build-tsan" "$work/log" ||
    fail "two passes failing: a pass did not run"
tail -4 "$work/out" | grep -q "sanitizer: the build failed" && tail -4 "$work/out" | grep -q "thread: core.first_broken" ||
    fail "two passes failing: the end does not name both: $(tail -5 "$work/out")"

[ "$status" = 0 ] && echo ok
exit "$status"
