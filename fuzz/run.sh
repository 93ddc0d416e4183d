#!/usr/bin/env bash
# Builds the fuzz targets with clang and the address and undefined-behaviour sanitizers in their
# own build folder, then runs one of them for a bounded time.
# Usage: fuzz/run.sh [seconds] [target]   (default 120 s and balance_receive, the other target is
# tsql_reader; FUZZ_BUILD_DIR overrides the build folder)
set -euo pipefail

"$(dirname "$0")/../scripts/install-deps.sh" --fuzz

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-120}
target=${2:-balance_receive}
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWS_BUILD_FUZZ=ON -DWS_BUILD_TESTS=OFF -DWS_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $sanitizers" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers"
cmake --build "$build" --target "fuzz_$target" -j2

corpus="$build/fuzz/corpus/$target"
mkdir -p "$corpus"
export QT_QPA_PLATFORM=offscreen
"$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -dict="$root/fuzz/$target.dict" -artifact_prefix="$build/fuzz/" -print_final_stats=1 \
  "$corpus" "$root/fuzz/seeds/$target"
