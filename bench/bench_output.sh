#!/usr/bin/env bash
# Sound output cost: 8 players each streaming a tone to its own device on the null back end
# (paced in real time, silent). Prints the CPU time of the whole process per second of
# audio, and the wake-ups (context switches) per second of its threads while it plays.
# usage: bench/bench_output.sh [KAV-TOOL] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-build/bench-output/app/kav-tool}
seconds=${2:-20}
if [ ! -x "$tool" ]; then
    cmake -S . -B build/bench-output -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF \
        -DKAV_BENCH=OFF >/dev/null
    cmake --build build/bench-output --target kav-tool >/dev/null
    tool=build/bench-output/app/kav-tool
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

switches() { # voluntary + involuntary switches of every thread of process $1
    local total=0 n
    for f in /proc/"$1"/task/*/status; do
        n=$(awk '/ctxt_switches/ {s += $2} END {print s + 0}' "$f" 2>/dev/null || echo 0)
        total=$((total + n))
    done
    echo "$total"
}

KAV_AUDIO=null /usr/bin/time -f "%U %S" -o "$tmp/time" \
    "$tool" tone --devices 8 --seconds "$seconds" >/dev/null &
timepid=$!
pid=""
for _ in $(seq 100); do
    pid=$(pgrep -P "$timepid" -n || true)
    [ -n "$pid" ] && break
    sleep 0.05
done
[ -n "$pid" ] || { echo "bench_output: player did not start" >&2; exit 1; }
# Measure the steady state: skip the first seconds (queue filling), stop before the end.
sleep 2
threads=$(ls /proc/"$pid"/task | wc -l)
a=$(switches "$pid")
window=$((seconds - 4))
sleep "$window"
b=$(switches "$pid")
wait "$timepid"
read -r user sys <"$tmp/time"
awk -v u="$user" -v s="$sys" -v secs="$seconds" -v a="$a" -v b="$b" -v w="$window" \
    -v t="$threads" 'BEGIN {
    cpu = u + s
    printf "players: 8 on null, %d s of 44.1 kHz stereo each, %d threads\n", secs, t
    printf "cpu: %.3f s user + %.3f s sys = %.2f ms per second of audio (all 8 devices)\n", u, s, cpu * 1000 / secs
    printf "wake-ups: %.1f per second (all threads), %.1f per device\n", (b - a) / w, (b - a) / w / 8
}'
