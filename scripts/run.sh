#!/usr/bin/env bash
# The main job: packages, a release build, and the player.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF -DKAV_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
if [ -x build/release/app/kav ]; then
    exec build/release/app/kav "$@"
fi
echo "kav is not built yet; the tools are in build/release/app (kav-tool --help)."
