#!/usr/bin/env bash
# The Debian package on this machine: built from the install step (cpack -G DEB), installed
# with apt-get, checked (kav --version, the unit, the desktop entries, the service's account
# and the shared data folder, the service enabled through kav-tool), then removed (the
# players' data stays) and purged (it goes). Changes this machine: run it on a fresh Debian
# machine or container, as root. Prints the time each step took.
# usage: bench/bench_install.sh
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "bench_install: run as root (it installs a package)" >&2; exit 1; }
scripts/deps.sh build >/dev/null
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends systemd desktop-file-utils >/dev/null

step() { echo "-- $1"; started=$(date +%s.%N); }
done_step() { printf '   %.1f s\n' "$(echo "$(date +%s.%N) - $started" | bc)"; }
command -v bc >/dev/null || apt-get install -y -qq bc >/dev/null

step "release build and package"
cmake -S . -B build/pkg -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF -DKAV_BENCH=OFF >/dev/null
cmake --build build/pkg -j "$(nproc)" >/dev/null
(cd build/pkg && cpack -G DEB >/dev/null)
deb=$(ls build/pkg/kav-ambiora_*_amd64.deb)
done_step

step "install $(basename "$deb")"
apt-get install -y -qq "./$deb" >/dev/null
done_step

fail() { echo "bench_install: $*" >&2; exit 1; }
kav --version
getent passwd kav >/dev/null || fail "no service account"
[ "$(stat -c %G:%a /var/lib/Orlenfeld)" = "kav:2775" ] || fail "data folder not shared"
systemd-analyze verify /usr/lib/systemd/system/KAVService.service || fail "unit refused"
desktop-file-validate /usr/share/applications/kav-ambiora*.desktop || fail "entry refused"
kav-tool service install
[ -L /etc/systemd/system/multi-user.target.wants/KAVService.service ] || fail "not enabled"
kav-tool service status
# Something of a player's own, which removing must keep.
mkdir -p /var/lib/Orlenfeld/KAV && touch /var/lib/Orlenfeld/KAV/kept

step "remove"
apt-get remove -y -qq kav-ambiora >/dev/null
done_step
[ ! -e /usr/bin/kav ] || fail "program left after remove"
[ ! -e /etc/systemd/system/multi-user.target.wants/KAVService.service ] || fail "still enabled"
[ -e /var/lib/Orlenfeld/KAV/kept ] || fail "data lost on remove"

step "purge"
apt-get purge -y -qq kav-ambiora >/dev/null
done_step
[ ! -e /var/lib/Orlenfeld ] || fail "data left after purge"
! getent passwd kav >/dev/null || fail "account left after purge"
echo "bench_install: the package installs, runs, removes and purges as it should"
