#!/usr/bin/env bash
# The Debian package: CPack builds it from this build tree, dpkg-deb finds
# the game, the runtime's libraries and headers, the desktop entry and the
# run-time dependencies in it, and the game unpacked from it opens its
# window and shows its first screen.
set -u
BUILD=$1
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/game.sh"
need_command cpack cmake
need_command dpkg-deb dpkg
need_command dpkg-shlibdeps dpkg-dev
need_command file file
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
            ./usr/include/ferix/platform/process.h ./usr/share/doc/feastmoor/LICENSE \
            ./usr/share/ferix/examples/word_count.bas; do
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
# What ferix compiles with comes along when apt installs the package.
recommends=$(dpkg-deb --field "$DEB" Recommends)
for package in g++ freeglut3-dev libglu1-mesa-dev libgl-dev libx11-dev libsdl2-dev; do
    echo "$recommends" | grep -qFw -- "$package" || fail "Recommends lacks $package: $recommends"
done

# Without dpkg-shlibdeps and file on PATH there is no package without
# dependencies: cpack stops and names what to install.
mkdir -p "$WORK/bare-bin"
(cd "$BUILD" && PATH="$WORK/bare-bin" "$(command -v cpack)" -G DEB -B "$WORK/bare-out" >"$WORK/bare.log" 2>&1) &&
    fail "cpack made a package without dpkg-shlibdeps"
grep -q "apt-get install dpkg-dev file" "$WORK/bare.log" || fail "cpack did not name dpkg-dev and file: $(tail -5 "$WORK/bare.log")"
ls "$WORK"/bare-out/*.deb >/dev/null 2>&1 && fail "a package was left behind without its dependencies"

dpkg-deb -x "$DEB" "$WORK/root"
# The unpacked ferix finds its translator, headers and libraries beside
# itself, not in this build tree.
need_command g++ g++
printf 'PRINT "sum"; 2 + 3\n' >"$WORK/hello.bas"
XDG_CACHE_HOME="$WORK/cache" FERIXC= "$WORK/root/usr/bin/ferix" build --console "$WORK/hello.bas" -o "$WORK/hello" \
    >"$WORK/ferix.log" 2>&1 || { cat "$WORK/ferix.log" >&2; fail "the packaged ferix could not build a program"; }
[ "$("$WORK/hello")" = "sum 5 " ] || fail "the packaged ferix built a program that printed '$("$WORK/hello")'"

# A compiler or a library that is missing is named with its package.
printf 'PRINT "other"\n' >"$WORK/other.bas"
XDG_CACHE_HOME="$WORK/cache" FERIXC= FERIX_CXX=/nonexistent/g++ "$WORK/root/usr/bin/ferix" build --console \
    "$WORK/other.bas" -o "$WORK/other" >"$WORK/ferix.log" 2>&1 && fail "ferix built without a compiler"
grep -q "install the Debian package g++" "$WORK/ferix.log" || fail "no compiler: $(cat "$WORK/ferix.log")"
# A compiler that finds every library but SDL2's.
printf '#!/bin/sh\n[ "$1" = -print-file-name=libSDL2.so ] && { echo libSDL2.so; exit 0; }\nexec g++ "$@"\n' >"$WORK/gxx"
chmod +x "$WORK/gxx"
XDG_CACHE_HOME="$WORK/cache" FERIXC= FERIX_CXX="$WORK/gxx" "$WORK/root/usr/bin/ferix" build --console \
    "$WORK/other.bas" -o "$WORK/other" >"$WORK/ferix.log" 2>&1 && fail "ferix built without libSDL2.so"
grep -q "libSDL2.so is missing: it comes with the Debian package libsdl2-dev" "$WORK/ferix.log" ||
    fail "no SDL2: $(cat "$WORK/ferix.log")"

# The examples as an ordinary user runs them: copied from the package
# into a folder of their own (their installed folder is not theirs to
# write in), word_count.bas writes its report beside the text.
chmod -R a+rX "$WORK/root"
chmod a+rx "$WORK"
user_dir=$(mktemp -d)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    need_command setpriv util-linux
    chown nobody "$user_dir"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
"${as_user[@]}" env HOME="$user_dir" XDG_CACHE_HOME="$user_dir/cache" FERIXC= bash -c '
    cp -r "$1/usr/share/ferix/examples" "$2/examples" && cd "$2/examples" &&
    printf "one two\nthree\n" >story.txt &&
    "$1/usr/bin/ferix" run --console word_count.bas story.txt' _ "$WORK/root" "$user_dir" >"$WORK/user.log" 2>&1 ||
    { rm -rf "$user_dir"; fail "word_count.bas as an ordinary user: $(tail -5 "$WORK/user.log")"; }
[ "$(sed -n 3p "$user_dir/examples/story.rpt" 2>/dev/null)" = $'Lines:                  2\r' ] ||
    { rm -rf "$user_dir"; fail "no report written beside the text: $(tail -5 "$WORK/user.log")"; }
rm -rf "$user_dir"
xvfb_start
BUILD_SAVED=$BUILD
"$WORK/root/usr/bin/feastmoor" &
APP_PID=$!
GAME_WINDOW=$(wait_window Untitled 15) || fail "the packaged game's window did not appear"
BUILD=$BUILD_SAVED
game_wait "What could possibly go wrong?" 15
echo ok
