#!/usr/bin/env bash
# Makes a demo library in a data root that has none: the test announcement "Test
# Announcement" (spoken by espeak-ng, with its script), the two sample tracks "Sample Music
# Only 1" and "Sample Music Only 2" (synthesised with sox), all MP3 items made with lame,
# one announcement at an exact time a minute from now, and a quieter night daypart.
# usage: scripts/demo-library.sh [DATA_ROOT]   (default: the player's data root)
#        KAV_TOOL names the kav-tool program (default: build/release/app/kav-tool).
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${KAV_TOOL:-build/release/app/kav-tool}

# The data root as the player finds it (platform/DataFolders.cpp).
if [ -n "${KAV_COMMON_APPDATA:-}" ]; then base=$KAV_COMMON_APPDATA
elif [ -w /var/lib ]; then base=/var/lib
else
    case "${XDG_DATA_HOME:-}" in
        /*) base=$XDG_DATA_HOME ;;
        *) base=$HOME/.local/share ;;
    esac
fi
root=${1:-$base/Orlenfeld/KAV}

has_items() { compgen -G "$1/*.raf" >/dev/null 2>&1; }
if has_items "$root/Music" || has_items "$root/Announcements"; then
    echo "demo-library: $root has a library already"
    exit 0
fi
for p in sox lame espeak-ng; do
    command -v "$p" >/dev/null || { echo "demo-library: $p is missing" >&2; exit 1; }
done
[ -x "$tool" ] || { echo "demo-library: $tool is not built" >&2; exit 1; }

mkdir -p "$root/Music" "$root/Announcements"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
ini() { "$tool" ini set "$@" >/dev/null; }
settings=$root/settings.ini

# A plucked melody over a soft bass, repeated to about 40 seconds.
melody() { # out, note length, notes...
    local out=$1 len=$2 i=0
    shift 2
    for n in "$@"; do
        sox -n -r 44100 -c 2 -b 16 "$tmp/n$(printf %03d $i).wav" synth "$len" pluck "$n" \
            fade 0 "$len" 0.05 vol 0.6
        i=$((i + 1))
    done
    sox "$tmp"/n*.wav "$tmp/phrase.wav"
    rm -f "$tmp"/n*.wav
    sox "$tmp/phrase.wav" "$tmp/tune.wav" repeat 7
    local secs
    secs=$(soxi -D "$tmp/tune.wav")
    sox -n -r 44100 -c 2 -b 16 "$tmp/bass.wav" synth "$secs" sine "$3" vol 0.15 tremolo 0.5 40
    sox -m "$tmp/tune.wav" "$tmp/bass.wav" "$out" reverb 25 fade 0.5 0 1.5 norm -3
}
# The spoken items: espeak-ng at 22050 Hz mono, made 44100 Hz stereo.
speak() { # out, text
    espeak-ng -v en -s 150 -w "$tmp/speech.wav" "$2"
    sox "$tmp/speech.wav" -r 44100 -c 2 -b 16 "$1" pad 0.3 0.5 norm -3
}
# An MP3 item (audiotype 1) from a WAV.
item() { # folder, name, wav
    lame --quiet -b 128 "$3" "$1/$2.mp3"
    ini "$1/$2.raf" raf audiotype int 1
}

melody "$tmp/m1.wav" 0.3 C4 E4 G4 C5 G4 E4 D4 F4 A4 D5 A4 F4 E4 G4 B4 E5
item "$root/Music" "Sample Music Only 1" "$tmp/m1.wav"
melody "$tmp/m2.wav" 0.35 A3 C4 E4 A4 E4 C4 G3 B3 D4 G4 D4 B3 F3 A3 C4 F4
item "$root/Music" "Sample Music Only 2" "$tmp/m2.wav"

speak "$tmp/a1.wav" "This is a test announcement from KAV Ambiora. Thank you for shopping with us."
item "$root/Announcements" "Test Announcement" "$tmp/a1.wav"
printf 'This is a test announcement from KAV Ambiora.\r\nThank you for shopping with us.' \
    >"$root/Announcements/Test Announcement.scp"

at=$(date -d '+1 minute' +%H:%M:%S)
IFS=: read -r h m sec <<<"$at"
at_secs=$((10#$h * 3600 + 10#$m * 60 + 10#$sec))
speak "$tmp/a2.wav" "It is now ${at%:*}. This announcement plays at an exact time."
item "$root/Announcements" "Exact Time Demo" "$tmp/a2.wav"
rec="$root/Announcements/Exact Time Demo.raf"
ini "$rec" autoplay exacttime bool true
ini "$rec" autoplay sequence bool false
ini "$rec" autoplay autoplaycount int 1
ini "$rec" autoplay autoplay0time time "$at_secs"

# The test announcement every two minutes; 10 dB quieter from 22:00 to 06:00.
ini "$settings" settings sequenceintervalrawsecs int 120
if [ "$("$tool" ini get "$settings" daypart count int 0)" = 0 ]; then
    ini "$settings" daypart count int 1
    ini "$settings" daypart daypart0start time $((22 * 3600))
    ini "$settings" daypart daypart0end time $((6 * 3600))
    ini "$settings" daypart daypart0volume db -10
fi
echo "demo-library: made the demo library in $root (exact-time announcement at $at)"
