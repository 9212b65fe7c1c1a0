#!/usr/bin/env bash
# The main job: packages, a release build, a demo library when the data root has none,
# and the player: with its window on a desktop, headless without a display (or with
# -service); on the sound card, or on the silent null device where there is none
# (KAV_AUDIO=alsa|null|wav:DIR chooses). Ctrl-C or "kav -exit" ends it through its end
# sequence ("KAV Ambiora Exit" in the System Log).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF -DKAV_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
KAV_TOOL=build/release/app/kav-tool scripts/demo-library.sh
echo "kav: playing; the logs are in the data root's Logs folder. Ctrl-C or kav -exit ends it."
exec build/release/app/kav "$@"
