#!/usr/bin/env bash
# Installs the Debian packages a job needs; quiet and quick when they are all there.
# usage: scripts/deps.sh build|test|run|shots|bench
set -euo pipefail
job=${1:-build}

build=(build-essential cmake ninja-build pkg-config libasound2-dev libcurl4-openssl-dev
       libespeak-ng-dev libcrypt-dev libsystemd-dev qt6-base-dev libx11-dev)
test=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
      sox lame mpg123 ffmpeg espeak-ng libsoxr-dev libsamplerate0-dev alsa-utils vsftpd time
      xvfb xauth xdotool desktop-file-utils systemd)
run=(sox lame espeak-ng alsa-utils)
# The benchmarks' instruction counts (bench_mp3.sh, bench_resample.sh).
bench=(valgrind)
# The README's screenshot (scripts/screenshot.sh).
shots=(xvfb xauth xdotool imagemagick)

case "$job" in
    build) want=("${build[@]}") ;;
    test) want=("${build[@]}" "${test[@]}") ;;
    run) want=("${build[@]}" "${run[@]}") ;;
    shots) want=("${build[@]}" "${run[@]}" "${shots[@]}") ;;
    bench) want=("${build[@]}" "${test[@]}" "${bench[@]}") ;;
    *) echo "deps.sh: unknown job '$job' (build, test, run, shots or bench)" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
