#!/usr/bin/env bash
# The desktop program against the headless player: from the start of kav to (1) its main
# window mapped on the X server (Xvfb, polled), and (2) the first samples written by
# device 1 (the wav back end, as bench_startup.sh measures it), with the window and with
# -service; then, while one track plays on the silent null device, the CPU time and the
# wake-ups per second (context switches of all threads) of each over SECONDS seconds.
# Median and worst of RUNS starts.
# usage: bench/bench_desktop.sh [BUILD-DIR] [RUNS] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench-desktop}
runs=${2:-10}
seconds=${3:-20}
if [ ! -x "$build/app/kav" ] || [ ! -x "$build/app/kav-tool" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF \
        -DKAV_BENCH=OFF >/dev/null
    cmake --build "$build" --parallel 6 --target kav kav-tool >/dev/null
fi
kav=$build/app/kav
tool=$build/app/kav-tool
tmp=$(mktemp -d)
player=""
xvfb=""
cleanup() {
    [ -n "$player" ] && kill -9 "$player" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$tmp/display")
unset WAYLAND_DISPLAY
export KAV_COMMON_APPDATA=$tmp/root TZ=UTC0
music=$tmp/root/Orlenfeld/KAV/Music
mkdir -p "$music"
sox -n -r 44100 -c 2 -b 16 "$music/Bench Track.wav" synth 120 sine 440 vol 0.1
printf '[general]\r\naudiotype=0\r\n' >"$music/Bench Track.raf"

now_us() { echo $(($(date +%s%N) / 1000)); }
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }

# start_once MODE ARGS...: times of one start into $tmp/<mode>-window and $tmp/<mode>-audio.
start_once() {
    local mode=$1
    shift
    rm -rf "$tmp/wav" && mkdir -p "$tmp/wav"
    local t0 shown="" audio=""
    t0=$(now_us)
    KAV_AUDIO=wav:$tmp/wav "$kav" "$@" >/dev/null 2>&1 &
    player=$!
    for _ in $(seq 20000); do
        if [ "$mode" = window ] && [ -z "$shown" ] &&
            xdotool search --onlyvisible --name '^KAV Ambiora$' >/dev/null 2>&1; then
            shown=$(now_us)
        fi
        if [ -z "$audio" ] && [ "$(size_of "$tmp/wav/device1.wav")" -gt 44 ]; then
            audio=$(now_us)
        fi
        [ -n "$audio" ] && { [ "$mode" != window ] || [ -n "$shown" ]; } && break
    done
    [ -n "$audio" ] || { echo "bench_desktop: no audio within the time limit" >&2; exit 1; }
    [ "$mode" = window ] && echo $((shown - t0)) >>"$tmp/$mode-window"
    echo $((audio - t0)) >>"$tmp/$mode-audio"
    "$tool" remote 3 >/dev/null
    wait "$player" || true
    player=""
}

: >"$tmp/window-window"
: >"$tmp/window-audio"
: >"$tmp/service-audio"
for _ in $(seq "$runs"); do
    start_once window
    start_once service -service
done

# ticks and switches of a process: "utime+stime ctxt-switches" over all threads.
sample() {
    local pid=$1 ticks switches=0
    ticks=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    for s in /proc/"$pid"/task/*/status; do
        switches=$((switches + $(awk '/ctxt_switches/ { n += $2 } END { print n }' "$s")))
    done
    echo "$ticks $switches"
}
hz=$(getconf CLK_TCK)
# idle MODE ARGS...: one line of CPU and wake-ups while playing.
idle() {
    local mode=$1
    shift
    KAV_AUDIO=null "$kav" "$@" >/dev/null 2>&1 &
    player=$!
    for _ in $(seq 200); do "$tool" remote 0 >/dev/null 2>&1 && break; sleep 0.05; done
    "$tool" remote 4 >/dev/null # play (autostart is on as well)
    sleep 10                    # past the start banner and the first buffers
    read -r t1 s1 <<<"$(sample "$player")"
    sleep "$seconds"
    read -r t2 s2 <<<"$(sample "$player")"
    "$tool" remote 3 >/dev/null
    wait "$player" || true
    player=""
    awk -v m="$mode" -v t=$((t2 - t1)) -v s=$((s2 - s1)) -v hz="$hz" -v secs="$seconds" \
        'BEGIN { printf "%-34s CPU %5.2f %%   wake-ups %6.1f /s\n", m, 100 * t / hz / secs, s / secs }'
}

report() { # label file
    sort -n "$2" | awk -v label="$1" '{ v[NR] = $1 } END {
        printf "%-34s median %7.1f ms   worst %7.1f ms\n", label, v[int((NR + 1) / 2)] / 1000, v[NR] / 1000
    }'
}
echo "kav with its window against kav -service, $runs starts each (Release, Xvfb):"
report "start to the window mapped" "$tmp/window-window"
report "start to first samples (window)" "$tmp/window-audio"
report "start to first samples (-service)" "$tmp/service-audio"
echo "playing one track on the null device, $seconds s:"
idle "with the window"
idle "headless (-service)" -service
