#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, or
# says exactly which are missing when not run as root.
#
#   tools/deps.sh play        what ./tools/play needs (the game and ferix)
#   tools/deps.sh package     that and what cpack needs for the Debian package
#   tools/deps.sh [test]      what ./tools/check needs (everything)
#   tools/deps.sh list WHICH  prints the packages of play, package or test, one a line
set -euo pipefail
# Building the game and ferix, and ferix's own builds of BASIC programs.
play=(cmake g++ make freeglut3-dev libglu1-mesa-dev libx11-dev libsdl2-dev libncurses-dev)
# The Debian package: file and dpkg-shlibdeps (dpkg-dev), with which CPack
# works out its dependencies.
package=("${play[@]}" file dpkg-dev)
# The tests and the package on top: GoogleTest and Google Benchmark; Xvfb,
# xdotool and xwininfo (x11-utils) for the window tests; faketime for the
# game's time-out; ss (iproute2) to see the chat's port taken; python3 for
# a stand-in X server and the check of this list; time and bc for the
# measuring scripts; xwd (x11-apps) and xclip for the window's pictures and
# paste; tmux for the terminal form of console programs, and infocmp and
# tic (ncurses-bin) for a terminal description of its own.
test=("${package[@]}" libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils x11-apps xclip
      faketime iproute2 python3 time bc tmux ncurses-bin)

which=${1:-test}
if [ "$which" = list ]; then
    which=${2:-test}
    list_only=1
fi
case $which in
    play) packages=("${play[@]}") ;;
    package) packages=("${package[@]}") ;;
    test) packages=("${test[@]}") ;;
    *) echo "usage: tools/deps.sh [play|package|test] | tools/deps.sh list play|package|test" >&2; exit 2 ;;
esac
if [ -n "${list_only:-}" ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "missing Debian packages; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
