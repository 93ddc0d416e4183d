#!/usr/bin/env bash
# Plays walk-through.script on a fresh demo laboratory, as the demo has it, with a simulated
# balance and leaves its pictures in this folder (docs/walk-through.md shows them).
#
#   docs/walk-through/make-pictures.sh [BUILD_DIR]     (default: build)
set -euo pipefail
source "$(dirname "$0")/../../scripts/station-files.sh"
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
work=$(mktemp -d)
sim=""
cleanup() {
  [ -n "$sim" ] && { kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

labdb="$build/tools/labdb/labdb"
"$labdb" create "$work/lab.db" --demo --home "$work" > /dev/null

start_balance_sim "$build" "$work" 1 --settle 0.5
sim=$balance_pid
write_station_files "$work" "$work/lab.db" "$work"

cd "$here"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/app/weighstation" --home "$work" --windowed 1280x1024 \
  --script walk-through.script --balance-control "$work/balance1.ctl"
