#!/usr/bin/env bash
# Configures and builds into build/ (Ninja): the programs, or with --all also the tests and the
# benchmarks. Other arguments go to the configuration (e.g. -DWS_BUILD_BENCH=OFF).
set -euo pipefail
cd "$(dirname "$0")/.."
target=programs
configure=()
for argument in "$@"; do
  if [ "$argument" = --all ]; then target=all; else configure+=("$argument"); fi
done
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}"
cmake --build build --target "$target"
