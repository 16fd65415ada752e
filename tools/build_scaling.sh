#!/usr/bin/env bash
# How `ferix build` scales with the size of a program: generated programs
# (tools/make_scaling_program.py) of each size are built from a cold cache,
# run as console programs and checked against what they must print. For
# each size: wall seconds, CPU seconds (user + system of ferix and the
# compiler it runs, steadier than wall time on a shared machine), CPU
# milliseconds per line, and the peak resident memory of the largest
# process. The last line compares the per-line cost of the sizes.
# Usage: tools/build_scaling.sh [--numbered] [BUILD_DIR] [LINES...]
#        (default sizes: 1000 5000 20000 50000)
set -euo pipefail
cd "$(dirname "$0")/.."
style=()
if [ "${1:-}" = --numbered ]; then style=(--numbered); shift; fi
build=${1:-build}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 5000 20000 50000)
[ -x "$build/ferix" ] && [ -x "$build/ferixc" ] || { echo "build $build first (ferix, ferixc)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "needs python3 (Debian package python3)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

printf '%8s %9s %9s %12s %9s  %s\n' lines wall_s cpu_s cpu_ms/line peak_MB output
per_line=()
for n in "${sizes[@]}"; do
  bas=$scratch/program$n.bas
  python3 tools/make_scaling_program.py "$n" "${style[@]}" -o "$bas" --expect "$scratch/expected$n"
  lines=$(wc -l <"$bas")
  # A cold cache for each build: the whole translation and compilation.
  XDG_CACHE_HOME=$scratch/cache$n /usr/bin/time -f '%e %U %S %M' -o "$scratch/time$n" \
    "$build/ferix" build --console "$bas" -o "$scratch/program$n" >/dev/null
  read -r wall user sys peak <"$scratch/time$n"
  rm -rf "$scratch/cache$n"
  if "$scratch/program$n" </dev/null | sed 's/ *$//' | diff -q - <(sed 's/ *$//' "$scratch/expected$n") >/dev/null; then
    check=right
  else
    check=WRONG
  fi
  cpu=$(echo "$user + $sys" | bc -l)
  ms=$(echo "$cpu * 1000 / $lines" | bc -l)
  per_line+=("$ms")
  printf '%8d %9.1f %9.1f %12.2f %9.0f  %s\n' "$lines" "$wall" "$cpu" "$ms" "$(echo "$peak / 1024" | bc -l)" "$check"
done
if [ ${#per_line[@]} -gt 1 ]; then
  lo=${per_line[0]} hi=${per_line[0]}
  for v in "${per_line[@]}"; do
    (( $(echo "$v < $lo" | bc -l) )) && lo=$v
    (( $(echo "$v > $hi" | bc -l) )) && hi=$v
  done
  printf 'per-line cost: largest / smallest = %.2f\n' "$(echo "$hi / $lo" | bc -l)"
fi
