#!/usr/bin/env bash
# Pack loading speed in one run: decoding a 30-minute announcement file (frames per
# second) beside sox and ffmpeg decoding 30 minutes of IMA ADPCM mono at 22050 Hz, and
# loading a 200-item packed KAV folder with kav-tool against cp -r of the same files.
# usage: bench/bench_packs.sh
# KAV_BUILD names a release build folder with bench_packs and kav-tool; otherwise one is made
# in build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KAV_BUILD:-}
if [ -z "$build" ]; then
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF \
        -DKAV_BENCH=ON >/dev/null
    cmake --build build/bench --target kav-tool bench_packs >/dev/null
    build=build/bench
fi
command -v sox >/dev/null || { echo "bench_packs: sox is not installed" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "bench_packs: ffmpeg is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames=$((1800 * 22050))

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

echo "== announcement audio: 30 minutes at 22050 Hz mono ($frames frames)"
"$build/bench/bench_packs" --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"BM_/ { name = $1; gsub(/"/, "", name); for (i = 1; i <= NF; ++i) if (h[i] == "frames/s") print name, $i }
             /^name,/ { for (i = 1; i <= NF; ++i) { h[i] = $i; gsub(/"/, "", h[i]) } }' >"$work/kav.txt"
sox -R -n -r 22050 -c 1 -e ima-adpcm "$work/ima.wav" synth 1800 sine 180 gain -6
sox_s=$(best sox "$work/ima.wav" -t s16 /dev/null)
ffmpeg_s=$(best ffmpeg -v quiet -i "$work/ima.wav" -f s16le -y /dev/null)
awk -v f="$frames" -v s="$sox_s" -v g="$ffmpeg_s" '
    { printf "%-32s %12.0f frames/s   /sox %.2f   /ffmpeg %.2f\n", $1, $2, $2 / (f / s), $2 / (f / g) }
    END { printf "%-32s %12.0f frames/s\n%-32s %12.0f frames/s\n", "sox IMA ADPCM decode", f / s, "ffmpeg IMA ADPCM decode", f / g }' \
    "$work/kav.txt"

echo "== a packed KAV folder of 200 items (record, 1 MB WAV, script each)"
pack="$work/pack"
mkdir -p "$pack"
{
    echo "[musadd]"
    echo "count=200"
    for i in $(seq 0 199); do echo "musadd$i=Track $i.raf"; done
} >"$pack/index.kav"
head -c 1048576 /dev/urandom >"$work/audio"
for i in $(seq 0 199); do
    printf '[raf]\r\naudiotype=0\r\n' >"$pack/Track $i.raf"
    cp "$work/audio" "$pack/Track $i.wav"
    echo "Track $i" >"$pack/Track $i.scp"
done
load_once() {
    rm -rf "$work/appdata"
    mkdir -p "$work/appdata/Orlenfeld/KAV/Music" "$work/appdata/Orlenfeld/KAV/Announcements" \
        "$work/appdata/Orlenfeld/KAV/Logs"
    KAV_COMMON_APPDATA="$work/appdata" "$build/app/kav-tool" pack load "$pack/index.kav"
}
copy_once() {
    rm -rf "$work/copy"
    cp -r "$pack" "$work/copy" && sync -f "$work/copy"
}
kav_s=$(best load_once)
cp_s=$(best copy_once)
awk -v k="$kav_s" -v c="$cp_s" 'BEGIN {
    printf "kav-tool pack load %.3f s   cp -r + sync %.3f s   kav/cp %.2f\n", k, c, k / c }'
