#!/usr/bin/env bash
# Times ./test.sh as a new developer or CI meets it: on a fresh minimal Debian 12 (a
# debootstrap --variant=minbase chroot: no compiler, no test libraries, no caches), in a fresh
# clone, cold; then in a second fresh clone on the same machine, warm (the libraries built from
# source packages cached by the first run).
# Usage (as root): bench/fresh_machine.sh [--cold-only] [DIR]
#   DIR: where the chroot goes; kept afterwards. --cold-only: the first run only.
# Prints the two times and each run's summary; the runs' whole output is in DIR/root/*.log.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cold_only=0
if [ "${1:-}" = --cold-only ]; then cold_only=1; shift; fi
dir=${1:-/var/tmp/tervik-fresh}
[ "$(id -u)" -eq 0 ] || { echo "bench/fresh_machine.sh must run as root (debootstrap, chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "needs debootstrap (apt-get install debootstrap)" >&2; exit 1; }

codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror=$(apt-cache policy | awk -v s="$codename/main" '$3 == s && $2 ~ /^https?:/ { print $2; exit }')
if [ ! -x "$dir/usr/bin/apt-get" ]; then
    echo "debootstrap --variant=minbase $codename into $dir ..."
    debootstrap --variant=minbase "$codename" "$dir" "$mirror" >/var/tmp/tervik-debootstrap.log 2>&1 ||
        { tail -n 20 /var/tmp/tervik-debootstrap.log >&2; exit 1; }
fi
cp /etc/resolv.conf "$dir/etc/resolv.conf"
# The certificate authorities this machine trusts (a network whose proxy signs with its own
# authority is trusted here, and must be in the chroot too, or npm's downloads fail on the
# proxy's certificate); apt verifies its archive by signatures and needs none of this.
cp /etc/ssl/certs/ca-certificates.crt "$dir/root/host-ca.crt"
printf 'cafile=/root/host-ca.crt\n' >"$dir/root/.npmrc"

mounts=(proc sys dev dev/pts dev/shm)
cleanup() {
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "$dir/${mounts[$i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
mount -t proc proc "$dir/proc"
mount --rbind /sys "$dir/sys"
mount --rbind /dev "$dir/dev"
mountpoint -q "$dir/dev/pts" || mount -t devpts devpts "$dir/dev/pts"
mountpoint -q "$dir/dev/shm" || mount -t tmpfs tmpfs "$dir/dev/shm"

# run NAME: a fresh clone of this checkout's HEAD inside the chroot, then its ./test.sh, timed.
run() {
    local name=$1 clone="$dir/root/tervik-$1"
    rm -rf "$clone"
    git clone -q "$root" "$clone"
    local start=$SECONDS status=0
    chroot "$dir" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c "cd /root/tervik-$name && ./test.sh" >"$dir/root/$name.log" 2>&1 || status=$?
    local took=$((SECONDS - start))
    printf '%s run: exit %s after %d min %02d s\n' "$name" "$status" $((took / 60)) $((took % 60))
    sed -n '/^All stages passed\|^Failed stages/,$p' "$dir/root/$name.log"
}

echo "HEAD $(git -C "$root" rev-parse --short HEAD), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
run cold
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
[ "$cold_only" -eq 1 ] && exit 0
run warm
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
