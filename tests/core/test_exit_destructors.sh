#!/usr/bin/env bash
# No object of the runtime or its platform layer has a destructor that
# runs at exit: the runtime's threads use them until the process ends,
# and an exit() from a library (or a returning main) would destroy them
# under the threads' feet. An object registers such a destructor with
# __cxa_atexit; the names of the files that do are printed.
set -u
BUILD=$1
command -v objdump >/dev/null || { echo "FAIL: objdump is missing (Debian package binutils)"; exit 1; }
found=""
for lib in "$BUILD/libferix_runtime.a" "$BUILD/libferix_platform.a"; do
    [ -f "$lib" ] || { echo "FAIL: no $lib"; exit 1; }
    found+=$(objdump -dr "$lib" | awk '/file format/ { file = $1 } /__cxa_atexit/ { print "  " file }' | sort -u)
done
if [ -n "$found" ]; then
    echo "FAIL: objects with destructors that run at exit, in:"
    echo "$found"
    exit 1
fi
echo ok
