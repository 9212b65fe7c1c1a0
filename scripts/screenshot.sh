#!/usr/bin/env bash
# The README's picture of the main window: a release build of kav on an X server of its
# own (Xvfb), playing the demo library on the silent null device, grabbed once the start
# banner has gone and the first track plays.
# usage: scripts/screenshot.sh [OUTPUT.png]   (default docs/main-window.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/main-window.png}
scripts/deps.sh shots
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF -DKAV_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target kav kav-tool >/dev/null

tmp=$(mktemp -d)
xvfb=""
player=""
cleanup() {
    [ -n "$player" ] && kill "$player" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

export KAV_COMMON_APPDATA=$tmp/root KAV_AUDIO=null
KAV_TOOL=$build/app/kav-tool scripts/demo-library.sh "$tmp/root/Orlenfeld/KAV" >/dev/null
# Announcements now and then, and the list in their order; music chosen at random.
Xvfb -displayfd 3 -screen 0 1100x760x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$tmp/display")

"$build/app/kav" -play >"$tmp/kav.log" 2>&1 &
player=$!
window=""
for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^KAV Ambiora$' 2>/dev/null | head -n1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "screenshot: no window" >&2; cat "$tmp/kav.log" >&2; exit 1; }
xdotool windowsize "$window" 900 580
# The start banner shows for 7 seconds; the status display counts the track meanwhile.
sleep 9
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
"$build/app/kav" -exit >/dev/null 2>&1 || true
wait "$player" 2>/dev/null || true
player=""
echo "screenshot: $out"
