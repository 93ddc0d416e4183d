#!/usr/bin/env bash
# Builds the fuzz targets with clang and the address and undefined-behaviour sanitizers in their
# own build folder, then runs the receive-path fuzzer for a bounded time.
# Usage: fuzz/run.sh [seconds]   (default 120; FUZZ_BUILD_DIR overrides the build folder)
set -euo pipefail

"$(dirname "$0")/../scripts/install-deps.sh" --fuzz

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-120}
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWS_BUILD_FUZZ=ON -DWS_BUILD_TESTS=OFF -DWS_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $sanitizers" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers"
cmake --build "$build" --target fuzz_balance_receive -j2

corpus="$build/fuzz/corpus/balance_receive"
mkdir -p "$corpus"
export QT_QPA_PLATFORM=offscreen
"$build/fuzz/fuzz_balance_receive" -max_total_time="$seconds" -max_len=4096 \
  -dict="$root/fuzz/balance_receive.dict" -artifact_prefix="$build/fuzz/" -print_final_stats=1 \
  "$corpus" "$root/fuzz/seeds/balance_receive"
