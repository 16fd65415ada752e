#!/usr/bin/env bash
# Wall time of `ferix build game/feastmoor.bas` from a cold build cache (a
# fresh XDG_CACHE_HOME: translate, compile, link) and then from the warm
# cache the first build left (the executable is copied out of it).
# Usage: tools/ferix_build_time.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/ferix" ] && [ -x "$build/ferixc" ] || { echo "build $build first (ferix, ferixc)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CACHE_HOME="$scratch/cache"
# Seconds, to the millisecond, that one build takes.
timed_build() {
  local start end
  start=$(date +%s%N)
  "$build/ferix" build game/feastmoor.bas -o "$scratch/$1" >/dev/null
  end=$(date +%s%N)
  [ -x "$scratch/$1" ] || { echo "ferix build left no executable" >&2; exit 1; }
  echo $(( (end - start) / 1000000 ))
}
cold=$(timed_build cold)
warm=$(timed_build warm)
printf 'cold cache: %d.%03d s\n' $((cold / 1000)) $((cold % 1000))
printf 'warm cache: %d.%03d s\n' $((warm / 1000)) $((warm % 1000))
