#!/usr/bin/env bash
# Decode speed of the MP3 decoder against mpg123 (its best SIMD decoder and its generic C
# one) and ffmpeg on one thread, on the same lame-made files in the same run: real-time
# factors (seconds of audio per second of wall time, best of several runs, process start
# included for every decoder) and the ratios.
# usage: bench/bench_mp3.sh [seconds of audio, default 120]
# KAV_BENCH_MP3_BIN names a built bench_mp3; otherwise a release build is made in build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
runs=${KAV_BENCH_RUNS:-7}

for tool in sox lame mpg123 ffmpeg; do
    command -v $tool >/dev/null || { echo "bench_mp3: $tool is not installed" >&2; exit 1; }
done
bin=${KAV_BENCH_MP3_BIN:-}
if [ -z "$bin" ]; then
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF \
        -DKAV_BENCH=ON >/dev/null
    cmake --build build/bench --target bench_mp3 >/dev/null
    bin=build/bench/bench/bench_mp3
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Music-like material: noise and a sweep, so that every band is coded.
sox -R -n -r 44100 -c 2 -b 16 "$work/in.wav" synth "$seconds" pinknoise \
    synth "$seconds" sine mix 200-6000 gain -12
lame --quiet -b 128 "$work/in.wav" "$work/cbr128.mp3"
lame --quiet -b 320 -m s "$work/in.wav" "$work/cbr320.mp3"
lame --quiet -V 2 "$work/in.wav" "$work/vbr2.mp3"
lame --quiet -m m -b 64 --resample 22.05 "$work/in.wav" "$work/mono22k.mp3"

simd=$(mpg123 --list-cpu 2>&1 | sed -n 's/^Builtin decoders: *//p' | awk '{print $1}')

# Best wall-clock time of $runs runs, in seconds.
best() {
    local best_s=1e9 t0 t1
    for _ in $(seq "$runs"); do
        t0=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        t1=$(date +%s.%N)
        best_s=$(echo "$t0 $t1 $best_s" | awk '{d = $2 - $1; print (d < $3 ? d : $3)}')
    done
    echo "$best_s"
}

printf "real-time factors, %s s of audio per file, best of %s runs (mpg123 SIMD decoder: %s)\n" \
    "$seconds" "$runs" "${simd:-?}"
printf "%-12s %9s %12s %14s %14s %10s %13s\n" file kav "mpg123-$simd" mpg123-generic ffmpeg-1thr \
    kav/mpg123 kav/generic
for f in cbr128 cbr320 vbr2 mono22k; do
    mp3="$work/$f.mp3"
    kav=$(best "$bin" --decode "$mp3")
    mpg=$(best mpg123 -q -t "$mp3")
    gen=$(best mpg123 --cpu generic -q -t "$mp3")
    ffm=$(best ffmpeg -v quiet -threads 1 -i "$mp3" -f null -)
    echo "$f $seconds $kav $mpg $gen $ffm" | awk '{
        printf "%-12s %8.0fx %11.0fx %13.0fx %13.0fx %10.2f %13.2f\n",
            $1, $2 / $3, $2 / $4, $2 / $5, $2 / $6, $4 / $3, $5 / $3 }'
done

# Instructions per second of audio (callgrind, whole process, so start-up counts too) for
# this decoder and mpg123's SIMD one, and the start-up alone: a one-frame file.
if command -v valgrind >/dev/null; then
    count() { # command...: instructions of the whole run
        valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" >/dev/null 2>&1
        awk '/^(summary|totals):/ {print $2; exit}' "$work/cg.out"
    }
    echo
    echo "instructions per second of audio (callgrind, whole process):"
    printf "%-12s %12s %12s %10s\n" file kav mpg123 kav/mpg123
    for f in cbr128 cbr320 vbr2 mono22k; do
        k=$(count "$bin" --decode "$work/$f.mp3")
        m=$(count mpg123 -q -t "$work/$f.mp3")
        echo "$f $seconds $k $m" |
            awk '{printf "%-12s %10.2f M %10.2f M %10.2f\n", $1, $3 / $2 / 1e6, $4 / $2 / 1e6, $3 / $4}'
    done
    sox -n -r 44100 -c 2 -b 16 "$work/tiny.wav" synth 0.02 sine 440
    lame --quiet -b 128 "$work/tiny.wav" "$work/tiny.mp3"
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$bin" --decode "$work/tiny.mp3" \
        >/dev/null 2>&1
    # The tables are built on first use, inside these functions.
    callgrind_annotate --inclusive=yes "$work/cg.out" 2>/dev/null |
        awk '/kav::mp3Tables\(\) \[|kav::\(anonymous namespace\)::lookup\(\) \[|synthesisWindow8?\(\) \[|dct4Constants/ {
                 gsub(",", "", $1); n += $1 }
             END { printf "decoder tables at start-up: %.2f M instructions\n", n / 1e6 }'
fi
