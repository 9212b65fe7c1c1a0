#!/usr/bin/env bash
# Start-up time of the player: from the start of `kav -service` (headless, wav back end,
# one music track, autostart on) to (1) its socket answering, (2) device 1 opened (its file
# appears; the first buffer is handed over right after), (3) the first samples written by
# device 1. The wav back end is paced like a sound card and writes a buffer once its
# 100 ms have played, so (3) is about the first buffer handed to the device plus 100 ms.
# Also the round trip of a second copy handing over its command line ("kav -show").
# Median and worst of RUNS starts. With TRACKS above 1 the library holds that many tracks
# new to the player (hard links to the one file, records made again before every start), so
# the first selection pass meets them all for the first time.
# usage: bench/bench_startup.sh [BUILD-DIR] [RUNS] [TRACKS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench-entry}
runs=${2:-10}
tracks=${3:-1}
if [ ! -x "$build/app/kav" ] || [ ! -x "$build/app/kav-tool" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF \
        -DKAV_BENCH=OFF >/dev/null
    cmake --build "$build" --parallel 6 --target kav kav-tool >/dev/null
fi
kav=$build/app/kav
tool=$build/app/kav-tool
tmp=$(mktemp -d)
player=""
cleanup() {
    [ -n "$player" ] && kill -9 "$player" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

export KAV_COMMON_APPDATA=$tmp/root TZ=UTC0
unset DISPLAY WAYLAND_DISPLAY
music=$tmp/root/Orlenfeld/KAV/Music
mkdir -p "$music"
sox -n -r 44100 -c 2 -b 16 "$music/Bench Track.wav" synth 30 sine 440 vol 0.1
new_library() {
    printf '[general]\r\naudiotype=0\r\n' >"$music/Bench Track.raf"
    local i
    for i in $(seq 2 "$tracks"); do
        [ -e "$music/Track $i.wav" ] || ln "$music/Bench Track.wav" "$music/Track $i.wav"
        printf '[general]\r\naudiotype=0\r\n' >"$music/Track $i.raf"
    done
}

now_us() { echo $(($(date +%s%N) / 1000)); }
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }

: >"$tmp/answer"
: >"$tmp/opened"
: >"$tmp/audio"
: >"$tmp/handover"
for _ in $(seq "$runs"); do
    rm -rf "$tmp/wav" && mkdir -p "$tmp/wav"
    new_library
    sync
    t0=$(now_us)
    KAV_AUDIO=wav:$tmp/wav "$kav" -service >/dev/null 2>&1 &
    player=$!
    answered=""
    opened=""
    for _ in $(seq 20000); do
        if [ -z "$answered" ] && "$tool" remote 0 >/dev/null 2>&1; then
            answered=$(now_us)
        fi
        if [ -z "$opened" ] && [ -e "$tmp/wav/device1.wav" ]; then
            opened=$(now_us)
        fi
        if [ "$(size_of "$tmp/wav/device1.wav")" -gt 44 ]; then
            audio=$(now_us)
            break
        fi
    done
    [ -n "${audio:-}" ] || { echo "bench_startup: no audio within the time limit" >&2; exit 1; }
    [ -n "$answered" ] || answered=$audio
    [ -n "$opened" ] || opened=$audio
    echo $((answered - t0)) >>"$tmp/answer"
    echo $((opened - t0)) >>"$tmp/opened"
    echo $((audio - t0)) >>"$tmp/audio"
    h0=$(now_us)
    "$kav" -show >/dev/null 2>&1
    echo $(($(now_us) - h0)) >>"$tmp/handover"
    "$tool" remote 3 >/dev/null
    wait "$player" || true
    player=""
    unset audio
done

report() { # label file
    sort -n "$2" | awk -v label="$1" '{ v[NR] = $1 } END {
        printf "%-34s median %7.1f ms   worst %7.1f ms\n", label, v[int((NR + 1) / 2)] / 1000, v[NR] / 1000
    }'
}
echo "kav start-up, $runs runs, $tracks tracks (Release, wav back end, polled every few ms):"
report "start to socket answering" "$tmp/answer"
report "start to device 1 opened" "$tmp/opened"
report "start to first samples written" "$tmp/audio"
report "second copy hand-over (kav -show)" "$tmp/handover"
