#!/usr/bin/env bash
# The resampler against libsoxr HQ (and libsamplerate) at every read size, on one CPU, in
# interleaved rounds so that drift in the machine's speed falls on both alike; the summary
# gives the medians' ratios. Then callgrind's instruction counts of 10 s of each conversion
# at the device chain's read size, for a figure that does not drift at all.
# usage: bench/bench_resample.sh [CPU, default 2] [rounds, default 7]
# KAV_BENCH_RESAMPLE_BIN names a built bench_resample; otherwise a release build is made in
# build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."
cpu=${1:-2}
rounds=${2:-7}
bin=${KAV_BENCH_RESAMPLE_BIN:-}
if [ -z "$bin" ]; then
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF \
        -DKAV_BENCH=ON >/dev/null
    cmake --build build/bench --target bench_resample >/dev/null
    bin=build/bench/bench/bench_resample
fi
taskset -c "$cpu" "$bin" --benchmark_filter='Kav|Soxr|Samplerate' \
    --benchmark_repetitions="$rounds" --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.05 --benchmark_report_aggregates_only=true |
    sed -n '/^output frames/,$p'

if command -v valgrind >/dev/null; then
    echo
    echo "instructions (callgrind) for 10 s of output read 1260 frames at a time:"
    out=$(mktemp)
    trap 'rm -f "$out"' EXIT
    count() { # who, conversion: the instructions of the conversion loop alone
        local fn=kavRun
        [ "$1" = kav ] || fn=peerRun
        valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="*$fn*" \
            "$bin" --instructions "$1" "$2" >/dev/null 2>&1
        awk '/^(summary|totals):/ {print $2; exit}' "$out"
    }
    for i in 0 1 2; do
        label=$("$bin" --instructions kav "$i" 2>/dev/null | cut -d' ' -f2-)
        k=$(count kav "$i")
        s=$(count soxr "$i")
        echo "$label $k $s" | awk '{n = NF; printf "  %-26s kav %6.1f M  soxr HQ %6.1f M  ratio %.2f\n",
            $1 " " $2 " " $3, $(n - 1) / 1e6, $n / 1e6, $(n - 1) / $n}'
    done
fi
