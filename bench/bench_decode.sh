#!/usr/bin/env bash
# Decode throughput of 16-bit PCM WAV, IMA ADPCM WAV and .nac through kav-tool, against sox
# decoding the same files in the same run. sox has no .nac decoder: .nac is set against
# sox's IMA ADPCM decode of the same length of audio.
# usage: bench/bench_decode.sh [seconds of audio, default 300]
# KAV_TOOL names a built kav-tool; otherwise a release build is made in build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
rate=44100
frames=$((seconds * rate))

tool=${KAV_TOOL:-}
if [ -z "$tool" ]; then
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF \
        -DKAV_BENCH=OFF >/dev/null
    cmake --build build/bench --target kav-tool >/dev/null
    tool=build/bench/app/kav-tool
fi
command -v sox >/dev/null || { echo "bench_decode: sox is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
signal=(synth "$seconds" sine 100-8000 sine 440 gain -3)
sox -R -n -r $rate -c 2 -b 16 "$work/pcm16.wav" "${signal[@]}"
sox -R -n -r $rate -c 2 -e ima-adpcm "$work/ima.wav" "${signal[@]}"
# .nac: a header (magic, version 0, 44100 Hz, 2 channels, length from the size) and random
# units; decoding costs the same whatever the units hold.
groups=$((frames / 16))
{
    printf '\xaa\xaa\x00\x00\x44\xac\x00\x02\xff\xff\xff\xff'
    head -c $((groups * 34)) /dev/urandom
} >"$work/a.nac"

# Best of three wall-clock runs, in seconds.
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

report() {
    local name=$1 kav_s=$2 sox_s=$3
    awk -v n="$name" -v f="$frames" -v k="$kav_s" -v s="$sox_s" 'BEGIN {
        printf "%-8s kav %12.0f frames/s   sox %12.0f frames/s   kav/sox %.2f\n", n, f / k, f / s, s / k }'
}

echo "decode of $seconds s of 44100 Hz stereo ($frames frames), best of 3"
kav_pcm=$(best "$tool" decode "$work/pcm16.wav" /dev/null --format s16)
sox_pcm=$(best sox "$work/pcm16.wav" -t s16 /dev/null)
report pcm16 "$kav_pcm" "$sox_pcm"
kav_ima=$(best "$tool" decode "$work/ima.wav" /dev/null --format s16)
sox_ima=$(best sox "$work/ima.wav" -t s16 /dev/null)
report ima "$kav_ima" "$sox_ima"
kav_nac=$(best "$tool" decode "$work/a.nac" /dev/null --format s16)
report "nac*" "$kav_nac" "$sox_ima"
echo "* .nac against sox's IMA ADPCM decode (sox cannot read .nac)"
