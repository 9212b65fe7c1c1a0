#!/usr/bin/env bash
# The ingest job against the tools a user would otherwise run, on the same files in the
# same run:
# - level scan: kav-tool level against sox FILE -n stats (each reads the whole file and
#   measures it);
# - conversion: kav-tool ingest of a WAV item (scan, encode through the pipe, decode the
#   MP3 to check it, switch the record, delete the WAV) against plain lame on the same WAV
#   with the same settings (-m j -b 128 -h);
# - peak memory (largest resident set of the process and its encoder) on a one-hour WAV.
# Best wall-clock time of several runs, process start included.
# usage: bench/bench_ingest.sh [seconds of audio, default 600]
# KAV_TOOL names a built kav-tool; otherwise a release build is made in build/bench.
# KAV_BENCH_HOUR=0 leaves out the one-hour file (it needs 640 MB of disk and minutes).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
runs=${KAV_BENCH_RUNS:-3}
hour=${KAV_BENCH_HOUR:-1}

for t in sox lame; do
    command -v $t >/dev/null || { echo "bench_ingest: $t is not installed" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "bench_ingest: /usr/bin/time is not installed" >&2; exit 1; }
tool=${KAV_TOOL:-}
if [ -z "$tool" ]; then
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF \
        -DKAV_BENCH=OFF >/dev/null
    cmake --build build/bench --target kav-tool >/dev/null
    tool=build/bench/app/kav-tool
fi
tool=$(realpath "$tool")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A machine data folder of the run's own: the queue, the default player and its Music.
export KAV_COMMON_APPDATA=$work/common XDG_CONFIG_HOME=$work/config
music=$KAV_COMMON_APPDATA/Orlenfeld/KAV/Music
mkdir -p "$music"
# Music-like material: noise and a sweep, with quiet ends for the cue points.
make_wav() {
    sox -R -n -r 44100 -c 2 -b 16 "$1" synth "$2" pinknoise synth "$2" sine mix 200-6000 \
        gain -12 fade 2 "$2" 3
}
make_wav "$work/in.wav" "$seconds"

# Best wall-clock time of $runs runs, in seconds; `prepare` runs before each, untimed.
best() {
    local prepare=$1 best_s=1e9 t0 t1
    shift
    for _ in $(seq "$runs"); do
        $prepare
        t0=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        t1=$(date +%s.%N)
        best_s=$(awk -v a="$t0" -v b="$t1" -v m="$best_s" 'BEGIN { d = b - a; print (d < m ? d : m) }')
    done
    echo "$best_s"
}
nothing() { :; }
new_item() {
    rm -f "$music"/Item.*
    cp "$work/in.wav" "$music/Item.wav"
    printf '[raf]\r\naudiotype=0\r\n' >"$music/Item.raf"
}

echo "ingest of $seconds s of 44100 Hz stereo, best of $runs"
kav_level=$(best nothing "$tool" level "$work/in.wav")
sox_level=$(best nothing sox "$work/in.wav" -n stats)
awk -v s="$seconds" -v k="$kav_level" -v x="$sox_level" 'BEGIN {
    printf "level scan   kav-tool level %7.3f s (%6.0fx real time)   sox stats %7.3f s   sox/kav %.2f\n",
        k, s / k, x, x / k }'

kav_conv=$(best new_item "$tool" ingest "$music/Item.raf")
[ -f "$music/Item.mp3" ] || { echo "bench_ingest: kav-tool ingest made no MP3" >&2; exit 1; }
lame_conv=$(best nothing lame --quiet -m j -b 128 -h "$work/in.wav" "$work/lame.mp3")
awk -v s="$seconds" -v k="$kav_conv" -v l="$lame_conv" 'BEGIN {
    printf "conversion   kav-tool ingest %7.3f s (%5.1fx real time)   lame %7.3f s   lame/kav %.2f\n",
        k, s / k, l, l / k }'

if [ "$hour" != 0 ]; then
    make_wav "$work/in.wav" 3600
    rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
    level_kb=$(rss "$tool" level "$work/in.wav")
    sox_kb=$(rss sox "$work/in.wav" -n stats)
    new_item
    ingest_kb=$(rss "$tool" ingest "$music/Item.raf")
    lame_kb=$(rss lame --quiet -m j -b 128 -h "$work/in.wav" "$work/lame.mp3")
    echo "peak memory on a one-hour WAV (635 MB): kav-tool level ${level_kb} kB (sox stats" \
        "${sox_kb} kB); kav-tool ingest ${ingest_kb} kB (plain lame ${lame_kb} kB)"
fi
