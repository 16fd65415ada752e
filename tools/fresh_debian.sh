#!/usr/bin/env bash
# Runs the README's two commands in a minimal Debian 12 (what a container
# image holds), as a new user or contributor would meet them, and reports
# the wall time of each. Needs root and debootstrap. In order: the play
# command; the README's packaging lines, then the package installed with
# apt-get and its ferix building a program (and the package removed
# again); the test command, N times in a row.
#
#   tools/fresh_debian.sh [options] [repository [commit]]
#     --root DIR      where the minimal system lives (default /var/tmp/ferix-bookworm)
#     --fresh         make the minimal system anew (else it is made once and reused)
#     --check N       run the test command N times in a row (default 1; 0: none)
#     --no-package    leave out the packaging lines
#     --keep          keep the clone of the last run (the next run starts from a new clone)
#
# For a fresh look at the whole, as the acceptance asks:
#   tools/fresh_debian.sh --fresh --check 2 /work/main main
#
# The repository (default: the one this script is in) is cloned at the
# commit (default HEAD) into DIR/root/ferix, so only committed work counts.
# Each command's output goes to DIR/root/logs/; the times go to standard
# output and DIR/root/logs/times.
set -euo pipefail

root=/var/tmp/ferix-bookworm
fresh=0
checks=1
keep=0
package=1
while [ $# -gt 0 ]; do
    case $1 in
        --root) root=$2; shift 2 ;;
        --fresh) fresh=1; shift ;;
        --check) checks=$2; shift 2 ;;
        --keep) keep=1; shift ;;
        --no-package) package=0; shift ;;
        -h|--help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "fresh_debian.sh: unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
done
repository=$(cd "${1:-$(dirname "$0")/..}" && git rev-parse --show-toplevel)
commit=$(git -C "$repository" rev-parse "${2:-HEAD}")

[ "$(id -u)" -eq 0 ] || { echo "fresh_debian.sh: run as root (chroot and mounts need it)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "fresh_debian.sh: needs debootstrap (apt-get install debootstrap)" >&2; exit 1; }
command -v git >/dev/null || { echo "fresh_debian.sh: needs git (apt-get install git)" >&2; exit 1; }

# The mirror apt already uses here, else Debian's own.
mirror=$(grep -hoE '^(URIs:|deb) +https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null |
         awk '{print $2}' | head -1 || true)
mirror=${mirror:-http://deb.debian.org/debian}

mounted=()
unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
    mounted=()
}
trap unmount_all EXIT

if [ "$fresh" = 1 ] && [ -d "$root" ]; then
    # Never delete through a mount left behind by an interrupted run.
    if grep -q " $root/" /proc/mounts; then
        echo "fresh_debian.sh: $root still has mounts; unmount them first" >&2
        exit 1
    fi
    rm -rf --one-file-system "$root"
fi
if [ ! -x "$root/bin/bash" ]; then
    echo "making a minimal Debian 12 in $root from $mirror"
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"/tmp/fresh_debian.debootstrap.log" 2>&1 ||
        { tail -20 /tmp/fresh_debian.debootstrap.log >&2; exit 1; }
fi

# Mounts an interrupted run left behind: let go of them, deepest first.
{ grep -o " $root/[^ ]*" /proc/mounts || true; } | sort -r | while read -r leftover; do umount -l "$leftover" || true; done
for fs in proc sys dev dev/pts; do
    mkdir -p "$root/$fs"
    case $fs in
        proc) mount -t proc proc "$root/proc" ;;
        sys) mount -t sysfs sysfs "$root/sys" ;;
        *) mount --bind "/$fs" "$root/$fs" ;;
    esac
    mounted+=("$root/$fs")
done
printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

rm -rf "$root/root/ferix"
git clone -q --no-local "$repository" "$root/root/ferix"
git -C "$root/root/ferix" checkout -q "$commit"
logs=$root/root/logs
mkdir -p "$logs"

# One README command in the chroot, as root in a login-like environment;
# prints its wall time and exit status.
run_timed() {
    local name=$1 command=$2 start end status=0
    start=$(date +%s)
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 /bin/bash -c "cd /root/ferix && $command" >"$logs/$name.log" 2>&1 || status=$?
    end=$(date +%s)
    printf '%-10s %5d s  exit %d  (%s)\n' "$name" $((end - start)) "$status" "$command" | tee -a "$logs/times"
}

echo "commit $commit, $(date -u +%FT%TZ)" | tee -a "$logs/times"
# Without a display the game says so and ends: the play command has built
# everything it builds.
run_timed play ./tools/play
if [ "$package" = 1 ]; then
    # The README's lines, as written, after the play command alone.
    run_timed package 'tools/deps.sh package && cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
        cmake --build build -j"$(nproc)" && (cd build && cpack -G DEB)'
    run_timed install 'export DEBIAN_FRONTEND=noninteractive && apt-get install -y -qq ./build/feastmoor_*_amd64.deb &&
        dpkg-query -W -f="\${Depends}\n" feastmoor && printf "PRINT \"installed\"; 6 * 7\n" >/tmp/hello.bas &&
        ferix build --console /tmp/hello.bas -o /tmp/hello && [ "$(/tmp/hello)" = "installed 42 " ] &&
        ferix --version && apt-get purge -y -qq feastmoor'
fi
for ((i = 1; i <= checks; i++)); do
    run_timed "check$i" ./tools/check
done
[ "$keep" = 1 ] || rm -rf "$root/root/ferix"
echo "logs in $logs"
