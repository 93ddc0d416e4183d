#!/usr/bin/env bash
# The overview page in a real browser: a demo laboratory, a station weighing on it through an
# operator script with a simulated balance, ws-overview beside it, and headless Chromium reading
# the page through Selenium (browser_test.py). The page's pictures are left in OUT_DIR.
#
#   browser_test.sh BUILD_DIR OUT_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
out=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
children=()
cleanup() {
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen

# shellcheck source=../../scripts/station-files.sh
source "$here/../../scripts/station-files.sh"
lab="$work/lab.db"
"$build/tools/labdb/labdb" create "$lab" --demo --home "$work" > /dev/null
home="$work/scale"
mkdir -p "$home/journal"
start_balance_sim "$build" "$work" 1 --settle 0.5
children+=("$balance_pid")
write_station_files "$home" "$lab" "$work" 1

# ws-overview on a free port: the page reloads every 3 s, a station is quiet after a minute.
start_overview() {
  local log=$1
  shift
  "$build/tools/ws-overview/ws-overview" --port 0 --refresh 3 --alive-minutes 1 "$@" > "$log" 2>&1 &
  children+=($!)
  for _ in $(seq 100); do
    address=$(sed -n 's/^The overview page is at \(.*\)$/\1/p' "$log")
    [ -n "$address" ] && return
    sleep 0.1
  done
  echo "ws-overview did not start: $(cat "$log")" >&2
  exit 1
}
start_overview "$work/overview.log" --site "$home/site.ini"
page="$address"

# The same page with nothing it can read: a journal folder that is not there, a journal file
# whose link leads nowhere, a database file that does not exist.
mkdir -p "$work/bad/gone-station" "$work/bad-home"
ln -s "$work/nowhere.jsonl" "$work/bad/gone-station/journal-$(date +%F).jsonl"
printf '[database]\nconnection="Embedded=%s"\n' "$work/no-such-lab.db" > "$work/bad-home/site.ini"
start_overview "$work/bad-overview.log" --site "$work/bad-home/site.ini" --journals "$work/bad" \
  --journals "$work/no-such-folder"
bad_page="$address"

"$build/app/weighstation" --home "$home" --windowed 1280x1024 --script "$here/overview_station.script" \
  --balance-control "$work/balance1.ctl" > "$work/station.out" 2>&1 &
station_pid=$!
children+=("$station_pid")
# The test kills it: its end is expected, not reported.
disown "$station_pid"

# Debian's Python, which has python3-selenium.
/usr/bin/python3 "$here/browser_test.py" --page "$page" --bad-page "$bad_page" --station-pid "$station_pid" \
  --balance-control "$work/balance1.ctl" --journal-folder "$home/journal" --lab "$lab" --out "$out" \
  || { echo "--- station:" >&2; cat "$work/station.out" >&2; echo "--- overview:" >&2; cat "$work/overview.log" >&2; exit 1; }
