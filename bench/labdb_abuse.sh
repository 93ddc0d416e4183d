#!/usr/bin/env bash
# Builds and runs the abuse run against `labdb serve`: idle and dribbling connections, oversized
# pre-login messages, huge and runaway answers, cancels, deep nesting and malformed packets.
# Prints for each part its cases, crashes (the server died) and hangs (no answer in time), and
# the server's memory before and after. Exit status 1 when there was a crash or a hang.
# Usage: bench/labdb_abuse.sh   (BUILD_DIR overrides the build folder, default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
nice cmake --build "$build" --target bench_labdb_abuse labdb
exec "$build/bench/bench_labdb_abuse"
