#!/usr/bin/env bash
# The whole test run: packages, the sanitizer build (ASan + UBSan, clang, with the fuzzers),
# every test, each fuzzer for a few seconds, and the thread tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh test

jobs=$(nproc)
fuzz_seconds=${KAV_FUZZ_SECONDS:-6}

echo "== build (address,undefined)"
# Sanitizer builds at -O1 with line tables only: about half the compile time of -O2 -g,
# and stack traces still name every line.
san_flags=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG"
           -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG")
started=$SECONDS
took() { echo "   ($((SECONDS - started)) s so far)"; }
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${san_flags[@]}" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKAV_SANITIZE=address,undefined -DKAV_FUZZ=ON -DKAV_BENCH=OFF >/dev/null
cmake --build build/test -j "$jobs"
took

echo "== tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/test --output-on-failure -j "$jobs"
took

echo "== fuzzers (${fuzz_seconds} s each)"
shopt -s nullglob
for src in fuzz/*.cpp; do
    name=$(basename "$src" .cpp)
    corpus=build/test/fuzz-corpus/$name
    mkdir -p "$corpus"
    seeds=()
    [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
    echo "-- $name"
    "build/test/fuzz/$name" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=0 "$corpus" "${seeds[@]}" 2>build/test/fuzz-$name.log \
        || { tail -n 60 build/test/fuzz-$name.log; exit 1; }
done

if compgen -G "tests/threads/*.cpp" >/dev/null; then
echo "== thread tests (thread sanitizer)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${san_flags[@]}" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKAV_SANITIZE=thread -DKAV_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs" --target kav_tests_threads
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build/tsan/tests/kav_tests_threads --gtest_color=no
fi

took
echo "== all tests passed"
