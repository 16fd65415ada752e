#!/usr/bin/env bash
# The Debian package: CPack builds it from this build tree, dpkg-deb finds
# the game, the runtime's libraries and headers, the desktop entry and the
# run-time dependencies in it, and the game unpacked from it opens its
# window and shows its first screen.
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/game.sh"
command -v cpack >/dev/null && command -v dpkg-deb >/dev/null || { echo "skipped: no cpack or dpkg-deb"; exit 77; }
if grep -q '^FERIX_\(SANITIZE\|TSAN\):BOOL=ON' "$BUILD/CMakeCache.txt" 2>/dev/null; then
    echo "skipped: a package is made from a plain build"
    exit 77
fi
WORK=$(mktemp -d)
cleanup() { rm -rf "$WORK"; xvfb_stop; }
trap cleanup EXIT

(cd "$BUILD" && cpack -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
DEB=$(ls "$WORK"/out/*.deb 2>/dev/null | head -1)
[ -n "$DEB" ] || fail "no package made"

dpkg-deb --contents "$DEB" | awk '{print $NF}' >"$WORK/contents"
for path in ./usr/bin/feastmoor ./usr/bin/ferix ./usr/bin/ferixc ./usr/share/applications/feastmoor.desktop \
            ./usr/include/ferix/runtime/core/errors.h ./usr/include/ferix/runtime/values/basic_string.h \
            ./usr/include/ferix/platform/process.h ./usr/share/doc/feastmoor/LICENSE; do
    grep -qx "$path" "$WORK/contents" || fail "the package lacks $path"
done
grep -q '/libferix_runtime\.a$' "$WORK/contents" || fail "the package lacks libferix_runtime.a"
grep -q '/libferix_platform\.a$' "$WORK/contents" || fail "the package lacks libferix_platform.a"
grep -q '/FerixConfig\.cmake$' "$WORK/contents" || fail "the package lacks FerixConfig.cmake"
if grep -q '/posix/\|/x11/\|\.cpp$' "$WORK/contents"; then fail "the package carries sources"; fi

depends=$(dpkg-deb --field "$DEB" Depends)
for library in libglut libglu1 libx11-6 libsdl2-2.0-0 libc6 libstdc++6; do
    echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb --field "$DEB" Package)" = feastmoor ] || fail "package name"

dpkg-deb -x "$DEB" "$WORK/root"
# The unpacked ferix finds its translator, headers and libraries beside
# itself, not in this build tree.
if command -v g++ >/dev/null; then
    printf 'PRINT "sum"; 2 + 3\n' >"$WORK/hello.bas"
    XDG_CACHE_HOME="$WORK/cache" FERIXC= "$WORK/root/usr/bin/ferix" build --console "$WORK/hello.bas" -o "$WORK/hello" \
        >"$WORK/ferix.log" 2>&1 || { cat "$WORK/ferix.log" >&2; fail "the packaged ferix could not build a program"; }
    [ "$("$WORK/hello")" = "sum 5 " ] || fail "the packaged ferix built a program that printed '$("$WORK/hello")'"
fi
xvfb_start
BUILD_SAVED=$BUILD
"$WORK/root/usr/bin/feastmoor" &
APP_PID=$!
GAME_WINDOW=$(wait_window Untitled 15) || fail "the packaged game's window did not appear"
BUILD=$BUILD_SAVED
game_wait "What could possibly go wrong?" 15
echo ok
