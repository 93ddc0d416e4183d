#!/usr/bin/env bash
# Renders every screen of the station at the laboratory's two screen sizes into OUTDIR, as the
# technician sees them: the station plays the operator scripts of scripts/render-screens/ on a
# fresh demo laboratory with a simulated balance, under a virtual display of each size.
#
#   scripts/render-screens.sh OUTDIR [BUILD_DIR]
#
# OUTDIR/1280x1024/*.png and OUTDIR/1920x1080/*.png; a script that fails names its line.
set -euo pipefail
source "$(dirname "$0")/station-files.sh"

[ $# -ge 1 ] || { echo "usage: $0 OUTDIR [BUILD_DIR]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
build=$(cd "${2:-$here/../build}" && pwd)
work=$(mktemp -d)
sim=""
cleanup() {
  [ -n "$sim" ] && kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

labdb=("$build/tools/labdb/labdb")

# A fresh laboratory, balance and station folder for one script.
prepare() {
  rm -rf "$work/run" && mkdir -p "$work/run"
  [ -n "$sim" ] && kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
  "${labdb[@]}" create "$work/run/lab.db" --demo --home "$work/run" > /dev/null
  start_balance_sim "$build" "$work/run" 1 --settle 0.5
  sim=$balance_pid
  write_station_files "$work/run" "$work/run/lab.db" "$work/run"
}

# Plays one script at one size; its screenshots go to OUTDIR/SIZE.
play() {
  local size=$1 script=$2
  sed "s|@OUT@|$out/$size|g" "$here/render-screens/$script" > "$work/run/$script"
  xvfb-run -a -s "-screen 0 ${size}x24" env QT_QPA_PLATFORM=xcb "$build/app/weighstation" --home "$work/run" \
    --windowed "$size" --script "$work/run/$script" --balance-control "$work/run/balance1.ctl"
}

for size in 1280x1024 1920x1080; do
  mkdir -p "$out/$size"
  for script in verify_pass.script verify_fail.script; do
    prepare
    play "$size" "$script"
  done
  # The rack VEL-KF-0001 held by Ben Titrator at another station.
  prepare
  "${labdb[@]}" exec "$work/run/lab.db" "exec labrack.dbo.rack_acquisition_upd @rack_id = 101, @emp_num = 1002, @station = 'WEIGH', @action = 'GET'" > /dev/null
  "${labdb[@]}" exec "$work/run/lab.db" "insert into labrack.dbo.instrument_checkStd (INSTRUMENT_ID, LAB_CODE, DATE_CREATED, EMP_NUM, STATUS, RESULT ) values('BAL01', 'VELMOR', getdate(), 1001, 'PASS', 'render')" > /dev/null
  play "$size" held_rack.script
done
echo "screens in $out"
