#!/usr/bin/env bash
# Runs one end-to-end test: a fresh demo laboratory, a simulated balance and the station playing
# operator scripts, then checks of the database with labdb exec.
#
#   run_e2e.sh BUILD_DIR TEST.sh
#
# TEST.sh is sourced with these helpers:
#   make_station NAME [PORT] makes the program folder of a station NAME on the shared laboratory,
#                            with its own simulated balance on serial port PORT (default 1)
#   station NAME SCRIPT      plays SCRIPT at station NAME (fails the test when the script fails)
#   station_prefix=(CMD ...) a command the stations are started under (e.g. faketime)
#   start_station NAME SCRIPT  plays SCRIPT at station NAME in the background: its process id is
#                            left in station_pid, its standard error in $work/NAME.err
#   labdb_value "STATEMENT"  the first value of the first row of a statement
#   wait_for_value "STATEMENT" VALUE  waits (at most 30 s) until the statement answers VALUE
#   expect_eq WHAT GOT WANT  fails the test when GOT differs from WANT
set -euo pipefail

build=$(cd "$1" && pwd)
test_file=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
scripts=$(dirname "$test_file")
work=$(mktemp -d)
sims=()
cleanup() {
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

export QT_QPA_PLATFORM=offscreen
source "$(dirname "$0")/../../scripts/station-files.sh"
lab="$work/lab.db"
"$build/tools/labdb/labdb" create "$lab" --demo --home "$work" > /dev/null

# A simulated balance on serial port N: device $work/balanceN, control socket $work/balanceN.ctl.
start_balance() {
  local port=$1
  [ -S "$work/balance$port.ctl" ] && return
  start_balance_sim "$build" "$work" "$port" --settle 0.5
  sims+=("$balance_pid")
}

make_station() {
  local home="$work/$1" port=${2:-1}
  mkdir -p "$home"
  start_balance "$port"
  write_station_files "$home" "$lab" "$work" "$port"
  echo "$port" > "$home/port"
}

# The command line of station NAME playing SCRIPT, in station_command.
station_prefix=()
station_command() {
  local home="$work/$1" script=$2
  [ -f "$script" ] || script="$scripts/$script"
  station_command=("${station_prefix[@]}" "$build/app/weighstation" --home "$home" --windowed 1280x1024
    --script "$script" --balance-control "$work/balance$(cat "$home/port").ctl")
}

station() {
  station_command "$1" "$2"
  "${station_command[@]}"
}

start_station() {
  station_command "$1" "$2"
  "${station_command[@]}" 2> "$work/$1.err" &
  station_pid=$!
}

labdb_value() {
  "$build/tools/labdb/labdb" exec "$lab" "$1" | sed -n 2p | cut -f1
}

wait_for_value() {
  for _ in $(seq 300); do
    [ "$(labdb_value "$1")" = "$2" ] && return
    sleep 0.1
  done
  echo "waited in vain for '$2' from: $1" >&2
  exit 1
}

expect_eq() {
  if [ "$2" != "$3" ]; then
    echo "$1: got '$2', wanted '$3'" >&2
    exit 1
  fi
}

# shellcheck source=/dev/null
source "$test_file"
