#!/usr/bin/env bash
# Ripping a track of a disc image into WAV through kav-tool, against sox turning the same
# raw sectors into a WAV file in the same run (the same bytes read and written).
# usage: bench/bench_rip.sh [seconds of audio, default 600]
# KAV_TOOL names a built kav-tool; otherwise a release build is made in build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
sectors=$((seconds * 75))

tool=${KAV_TOOL:-}
if [ -z "$tool" ]; then
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF \
        -DKAV_BENCH=OFF >/dev/null
    cmake --build build/bench --target kav-tool >/dev/null
    tool=build/bench/app/kav-tool
fi
command -v sox >/dev/null || { echo "bench_rip: sox is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One audio track from LBA 0 and the lead-out, as READ TOC returns them.
hex() { printf "\\x$(printf %02x "$1")"; }
{
    printf '\x00\x12\x01\x01\x00\x10\x01\x00\x00\x00\x00\x00\x00\x10\xaa\x00'
    hex $((sectors >> 24 & 255)); hex $((sectors >> 16 & 255))
    hex $((sectors >> 8 & 255)); hex $((sectors & 255))
} >"$work/disc.toc"
head -c $((sectors * 2352)) /dev/urandom >"$work/disc.raw"

best() {
    local best_s=""
    for _ in 1 2 3; do
        local t0 t1
        t0=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        t1=$(date +%s.%N)
        best_s=$(echo "$t0 $t1 ${best_s:-1e9}" | awk '{d = $2 - $1; print (d < $3 ? d : $3)}')
    done
    echo "$best_s"
}

kav_s=$(best "$tool" cd rip 1 "$work/kav.wav" "$work/disc.toc")
sox_s=$(best sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/disc.raw" "$work/sox.wav")
awk -v s="$seconds" -v k="$kav_s" -v x="$sox_s" 'BEGIN {
    printf "rip of %d s of CD audio, best of 3: kav %.0fx real time   sox %.0fx   kav/sox %.2f\n",
        s, s / k, s / x, x / k }'
