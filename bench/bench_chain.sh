#!/usr/bin/env bash
# One device's output chain against the same work as an ffmpeg filter graph, on one CPU, in
# the same run: a 48 kHz stereo WAV file through rate conversion to 44.1 kHz, bass and
# treble, a compressor and a limiter, out as 16-bit samples (kav adds its level bytes).
# Interleaved rounds, best wall time of each (process start included for both), then the
# in-process breakdown of bench_chain with the share of one core that 8 devices take.
# usage: bench/bench_chain.sh [seconds of audio, default 300] [CPU, default 2]
# KAV_BENCH_CHAIN_BIN names a built bench_chain; otherwise a release build is made in
# build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
cpu=${2:-2}
rounds=${KAV_BENCH_RUNS:-7}
for tool in sox ffmpeg; do
    command -v $tool >/dev/null || { echo "bench_chain: $tool is not installed" >&2; exit 1; }
done
bin=${KAV_BENCH_CHAIN_BIN:-}
if [ -z "$bin" ]; then
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF \
        -DKAV_BENCH=ON >/dev/null
    cmake --build build/bench --target bench_chain >/dev/null
    bin=build/bench/bench/bench_chain
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -R -n -r 48000 -c 2 -b 16 "$work/in.wav" synth "$seconds" pinknoise \
    synth "$seconds" sine mix 200-6000 gain -12
graph="aresample=44100,bass=g=3,treble=g=3,acompressor=threshold=-6dB:ratio=2,alimiter"

now() { date +%s.%N; }
kav_best=1e9 ffm_best=1e9
for _ in $(seq "$rounds"); do
    t0=$(now)
    taskset -c "$cpu" "$bin" --run "$work/in.wav"
    t1=$(now)
    taskset -c "$cpu" ffmpeg -v quiet -nostdin -threads 1 -filter_threads 1 -i "$work/in.wav" \
        -af "$graph" -f s16le -y /dev/null
    t2=$(now)
    read -r kav_best ffm_best < <(echo "$t0 $t1 $t2 $kav_best $ffm_best" |
        awk '{k = $2 - $1; f = $3 - $2; print (k < $4 ? k : $4), (f < $5 ? f : $5)}')
done
echo "one device's chain, $seconds s of 48 kHz stereo, best of $rounds interleaved rounds on CPU $cpu:"
echo "$seconds $kav_best $ffm_best" | awk '{
    printf "  kav    %7.3f s  x%6.0f real time\n", $2, $1 / $2
    printf "  ffmpeg %7.3f s  x%6.0f real time   (%s)\n", $3, $1 / $3, "'"$graph"'"
    printf "  kav is %.2f x as fast as the ffmpeg graph\n", $3 / $2 }'
echo
taskset -c "$cpu" "$bin" --benchmark_min_time=0.5 2>/dev/null | sed -n '/^per device/,$p'
