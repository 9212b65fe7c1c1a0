#!/usr/bin/env bash
# The player in simulation and in real time.
# (1) kav-sim over 24 simulated hours on 2 devices with 50 announcements (10 of them at
#     exact times, the rest in the rotation) and 2000 music tracks (MP3, hard links to ten
#     encoded files): wall time, peak memory (/usr/bin/time -v), and how far each
#     exact-time announcement's log line is from its time.
# (2) Exact-time accuracy of the real player: RUNS headless `kav` processes side by side
#     on the wav back end, each with its own data root, quiet music tracks of different
#     lengths and a loud announcement at an exact time 8 to 10 s after its start. The wav
#     device writes what it plays, paced like a sound card, into one file for the whole
#     run, with silence for the time it was closed, so sample k of the file played k / rate
#     seconds after its first. The file's timeline is read off its growth (its end is the
#     present, to the 100 ms of a device block), the announcement's moment off the first
#     loud sample. Median and worst offset from the scheduled second.
# (3) kav-sim over 7 simulated days of the library of (1), and a year at that pace.
# usage: bench/bench_sim.sh [BUILD-DIR] [RUNS] [PARTS]   (PARTS: "1 2" by default; 3 on request)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench-sim}
runs=${2:-20}
parts=${3:-1 2}
if [ ! -x "$build/app/kav-sim" ] || [ ! -x "$build/app/kav" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF -DKAV_BENCH=OFF \
        >/dev/null
    cmake --build "$build" --target kav-sim kav kav-tool >/dev/null
fi
sim=$build/app/kav-sim
kav=$build/app/kav
tmp=$(mktemp -d)
cleanup() {
    [ -n "${KAV_BENCH_KEEP:-}" ] && { echo "kept $tmp"; return; }
    jobs -p | xargs -r kill 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

record() { # path, audiotype, extra lines
    printf '[raf]\r\naudiotype=%s\r\n%b' "$2" "${3:-}" >"$1"
}
# User plus system time of a /usr/bin/time -v report: on a busy machine it says more than
# the wall time.
cpu_of() { awk -F': ' '/User time|System time/ {t += $2} END {printf "%.2f s", t}' "$1"; }
hms() { printf '%02d:%02d:%02d' $(($1 / 3600)) $(($1 % 3600 / 60)) $(($1 % 60)); }

mkdir -p "$tmp/src"

# --- (1) a day in kav-sim --------------------------------------------------------------
# The library of (1) and (3), made afresh in $1 (every track new to the player).
make_library() {
root=$1
mkdir -p "$root/Music" "$root/Announcements" "$tmp/src"
for i in $(seq 0 9); do
    sox -n -r 44100 -c 2 -b 16 "$tmp/src/t$i.wav" synth $((150 + 9 * i)) sine $((220 + 30 * i)) \
        sine $((330 + 20 * i)) vol 0.2
    lame --quiet -b 128 "$tmp/src/t$i.wav" "$tmp/src/t$i.mp3"
    rm "$tmp/src/t$i.wav"
done
for i in $(seq 1 2000); do
    name=$(printf 'Track %04d' "$i")
    ln "$tmp/src/t$((i % 10)).mp3" "$root/Music/$name.mp3"
    record "$root/Music/$name.raf" 1
done
exact=()
for i in $(seq 1 50); do
    name=$(printf 'Announcement %02d' "$i")
    sox -n -r 22050 -c 1 -b 16 "$tmp/src/a.wav" synth $((4 + i % 9)) sine $((600 + 10 * i)) vol 0.3
    lame --quiet -b 64 "$tmp/src/a.wav" "$root/Announcements/$name.mp3"
    if [ "$i" -le 10 ]; then
        at=$((i * 8000 + 137 * i))
        exact+=("$at $name")
        record "$root/Announcements/$name.raf" 1 \
            "[autoplay]\r\nexacttime=true\r\nsequence=false\r\nautoplaycount=1\r\nautoplay0time=$(hms "$at")\r\n"
    else
        record "$root/Announcements/$name.raf" 1
    fi
done
printf '[settings]\r\nsequenceintervalrawsecs=240\r\n[zones]\r\ncount=4\r\nsounddevice2=1\r\nsounddevice4=2\r\n' \
    >"$root/settings.ini"
# What the script wrote is on the disk before the player's own writes start.
sync
}

day() {
root=$tmp/day/KAV
make_library "$root"

TZ=UTC0 /usr/bin/time -v -o "$tmp/day.time" "$sim" --data-root "$root" \
    --start "2026-03-02 00:00:00" --duration 86400 >"$tmp/day.out"
wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$tmp/day.time")
rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$tmp/day.time")
log=$tmp/day.log
tr -d '\r' <"$root/Logs/System Log 2026-03-02.txt" >"$log"
plays=$(grep -c 'Music start: ' "$log" || true)
anns=$(grep -c 'Announcement: ' "$log" || true)
worst=0
missing=0
for e in "${exact[@]}"; do
    at=${e%% *}
    name=${e#* }
    line=$(grep -m1 "Announcement: $name\$" "$log" | tr -d '\r' || true)
    if [ -z "$line" ]; then missing=$((missing + 1)); continue; fi
    t=$(echo "$line" | cut -d, -f2 | tr -d ' ')
    IFS=: read -r h m s <<<"$t"
    d=$((10#$h * 3600 + 10#$m * 60 + 10#$s - at))
    d=${d#-}
    [ "$d" -gt "$worst" ] && worst=$d
done
echo "(1) kav-sim, 24 h, 2 devices, 2000 tracks, 50 announcements: $(cat "$tmp/day.out")"
echo "    wall $wall, cpu $(cpu_of "$tmp/day.time"), peak memory $((rss / 1024)) MB, $plays tracks and $anns announcements played"
echo "    exact times: ${#exact[@]} scheduled, $missing missing, worst log offset $worst s"
}

# --- (3) a week in kav-sim, and the year it makes -------------------------------------
week() {
root=$tmp/week/KAV
make_library "$root"
TZ=UTC0 /usr/bin/time -v -o "$tmp/week.time" "$sim" --data-root "$root" \
    --start "2026-03-02 00:00:00" --duration 604800 >"$tmp/week.out"
local wall
wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$tmp/week.time")
echo "(3) kav-sim, 7 days of the library of (1): $(cat "$tmp/week.out")"
local cpu
cpu=$(cpu_of "$tmp/week.time")
echo "    wall $wall, cpu $cpu; a year at that pace: $(awk '/simulated/ {printf "%.1f", $5 * 365 / 7 / 60}' "$tmp/week.out") min wall, ${cpu% s} s x 365 / 7 = $(echo "${cpu% s}" | awk '{printf "%.1f", $1 * 365 / 7 / 60}') min cpu"
}

# --- (2) exact-time accuracy in real time ----------------------------------------------
realtime() {
sox -n -r 44100 -c 2 -b 16 "$tmp/src/ann.wav" synth 3 sine 880 vol 0.3
now_ns() { date +%s%N; }
one_run() { # index
    local k=$1 base=$tmp/rt$1 root out start at wav size t2 frames open
    root=$base/Orlenfeld/KAV
    out=$base/out
    mkdir -p "$root/Music" "$root/Announcements" "$out"
    # Tracks of different lengths, so the moment falls in the middle of one, just before
    # the end of one (inside the 6.4 s the output reads ahead) or after one ended.
    local len
    for len in $((9 + k % 8)).$((k * 37 % 10)) 30 35; do
        sox -n -r 44100 -c 2 -b 16 "$root/Music/Track $len.wav" synth "$len" sine 330 vol 0.2
        record "$root/Music/Track $len.raf" 0
    done
    cp "$tmp/src/ann.wav" "$root/Announcements/Timed.wav"
    start=$(now_ns)
    at=$(((start / 1000000000) + 8 + k % 3))
    record "$root/Announcements/Timed.raf" 0 \
        "[autoplay]\r\nexacttime=true\r\nsequence=false\r\nautoplaycount=1\r\nautoplay0time=$(date -d "@$at" +%H:%M:%S)\r\n"
    # Music well below the announcement, so that the first loud sample is the announcement.
    printf '[settings]\r\nsequence=false\r\n[zones]\r\nsounddevice2=1\r\nmusicvolume0=-12dB\r\nmusicvolume1=-12dB\r\nannvolume0=0dB\r\nannvolume1=0dB\r\n' \
        >"$root/settings.ini"
    KAV_COMMON_APPDATA=$base KAV_AUDIO=wav:$out "$kav" >"$base/kav.out" 2>&1 &
    local pid=$!
    wav=$out/device1.wav
    # While the announcement plays, read again and again how much the file holds against
    # the clock. The device writes a block once its time has come, so the file's first
    # sample played at most t - frames/rate before any reading (t, frames); the tightest of
    # those bounds (a reading just after a block came) is the moment itself.
    while [ "$(($(now_ns) / 1000000000))" -lt $((at + 1)) ]; do sleep 0.05; done
    local best="" t size_now
    while [ "$(($(now_ns) / 1000000000))" -lt $((at + 4)) ]; do
        size_now=$(stat -c %s "$wav" 2>/dev/null || echo 0)
        t=$(now_ns)
        local f=$(((size_now - 44) / 4))
        local bound=$((t - f * 1000000000 / 44100))
        if [ -z "$best" ] || [ "$bound" -lt "$best" ]; then best=$bound; fi
        sleep 0.003
    done
    t2=$(now_ns)
    size=$(stat -c %s "$wav" 2>/dev/null || echo 0)
    kill -INT "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    frames=$(((size - 44) / 4))
    # The announcement (0.3 of full scale) is the first sample above 0.18; the music stays
    # below 0.06.
    local first="" found=1
    if [ "$frames" -gt 0 ]; then
        # (od ends on a broken pipe once awk has its answer.)
        first=$(od -An -v -t d2 -w4 -j 44 -N $((frames * 4)) "$wav" |
            awk '{v = $1 < 0 ? -$1 : $1; if (v > 6000) {print NR - 1; exit}}' || true)
    fi
    [ -n "$first" ] || { first=$frames; found=0; }
    [ -n "$best" ] || best=$((t2 - frames * 1000000000 / 44100))
    open=$((best + first * 1000000000 / 44100))
    echo "$k $(((open - at * 1000000000) / 1000000)) $found" >"$base/result"
}
for k in $(seq 1 "$runs"); do one_run "$k" & done
wait
offsets=()
for k in $(seq 1 "$runs"); do
    read -r _ off found <"$tmp/rt$k/result"
    [ "$found" = 1 ] || echo "    run $k: the announcement was not found in the file"
    offsets+=("$off")
    [ -n "${KAV_BENCH_KEEP:-}" ] && echo "    run $k: $off ms"
done
sorted=$(printf '%s\n' "${offsets[@]}" | sort -n)
median=$(echo "$sorted" | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}')
worst=$(echo "$sorted" | awk '{v = $1 < 0 ? -$1 : $1; if (v > w) w = v} END {print w + 0}')
echo "(2) exact time in real time, $runs runs side by side (wav back end):"
echo "    offset of the announcement's first sample from its second: median $median ms, worst $worst ms"
echo "    all offsets (ms): $(echo "$sorted" | tr '\n' ' ')"
}

for part in $parts; do
    case "$part" in
        1) day ;;
        2) realtime ;;
        3) week ;;
    esac
done
