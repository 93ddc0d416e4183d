#!/usr/bin/env bash
# A soak of the station: it weighs one KF sample again and again through an operator script, on a
# fresh demo laboratory and a balance-sim at its full line rate, for MINUTES (default 30), then
# reports the weighings completed, the weighings lost (saved in the station's journal but not in
# the laboratory database's journal of statements, or the other way round: must be 0), and the
# station's resident memory, open files and threads at the start and at the end.
#
#   bench/soak.sh [MINUTES] [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/../scripts/station-files.sh"

minutes=${1:-30}
build=$(cd "${2:-$(dirname "$0")/../build}" && pwd)
work=$(mktemp -d)
sim_pid=
station_pid=
cleanup() {
  [ -n "$station_pid" ] && kill "$station_pid" 2>/dev/null && wait "$station_pid" 2>/dev/null
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen

labdb="$build/tools/labdb/labdb"
lab="$work/lab.db"
home="$work/station"
mkdir -p "$home"
"$labdb" create "$lab" --demo --home "$work" > /dev/null
start_balance_sim "$build" "$work" 1 --rate 1000 --settle 0.2
sim_pid=$balance_pid
write_station_files "$home" "$lab" "$work"
"$labdb" exec "$lab" "insert into labrack.dbo.instrument_checkStd (INSTRUMENT_ID, LAB_CODE, DATE_CREATED, EMP_NUM, STATUS, RESULT ) values('BAL01', 'VELMOR', getdate(), 1001, 'PASS', 'soak')" > /dev/null

# Log in, choose KF, weigh the rack's first sample once; then re-weigh it, many more times than
# the soak can reach (the station is stopped when the time is up).
script="$work/soak.script"
{
  echo 'click cmd_Login'
  echo 'type ann-scale-1'
  echo 'click lbl_Key(52)'
  echo 'wait-until lbl_UserDesc Ann Weigher'
  echo 'wait-until lbl_Weight "."'
  echo 'click-text KF'
  echo 'wait-until lbl_Station "[ KF ]"'
  echo 'click lbl_sample(4)'
  echo 'click cmd_Single'
  echo 'balance load 1.50'
  echo 'wait-until lbl_Weight 1.50'
  echo 'click Form_Test.img_save'
  echo 'wait-until lbl_Result(4) 1.50'
  echo 'balance remove'
  for i in $(seq 1 $((minutes * 60 * 20))); do
    grams="1.$(( (i % 89) + 10 ))"
    echo 'click lbl_sample(4)'
    echo 'click lbl_ReWeigh'
    echo 'click cmd_Single'
    echo "balance load $grams"
    echo "wait-until lbl_Weight $grams"
    echo 'click Form_Test.img_save'
    echo "wait-until lbl_Result(4) $grams"
    echo 'balance remove'
  done
} > "$script"

"$build/app/weighstation" --home "$home" --windowed 1280x1024 --script "$script" \
  --balance-control "$work/balance1.ctl" 2> "$work/station.err" &
station_pid=$!

# Resident memory (kB), open file descriptors and threads of the station.
sample() {
  local rss threads fds
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$station_pid/status")
  threads=$(awk '/^Threads/ {print $2}' "/proc/$station_pid/status")
  fds=$(ls "/proc/$station_pid/fd" | wc -l)
  echo "$rss $fds $threads"
}
saved() {
  cat "$home"/journal/journal-*.jsonl 2>/dev/null | grep -c '"event":"weighing",.*"outcome":"saved"' || true
}

# The start is taken once the first weighing is saved (start-up and login done).
for _ in $(seq 600); do [ "$(saved)" -ge 1 ] && break; kill -0 "$station_pid" || break; sleep 0.1; done
read -r rss0 fds0 threads0 <<< "$(sample)"
start_count=$(saved)
start_time=$(date +%s)
end_time=$((start_time + minutes * 60))
# Resident memory once a minute, to tell growth from a level reached early.
minute_rss=()
next_minute=$((start_time + 60))
while [ "$(date +%s)" -lt "$end_time" ] && kill -0 "$station_pid" 2>/dev/null; do
  sleep 5
  if [ "$(date +%s)" -ge "$next_minute" ] && kill -0 "$station_pid" 2>/dev/null; then
    minute_rss+=("$(awk '/^VmRSS/ {print $2}' "/proc/$station_pid/status")")
    next_minute=$((next_minute + 60))
  fi
done
if ! kill -0 "$station_pid" 2>/dev/null; then
  echo "the station ended before the time was up:" >&2
  cat "$work/station.err" >&2
  exit 1
fi
read -r rss1 fds1 threads1 <<< "$(sample)"
elapsed=$(( $(date +%s) - start_time ))
# SIGTERM ends the station as its Exit does (the rack is given back).
kill "$station_pid"
wait "$station_pid" || true
station_pid=

journal_saved=$(saved)
# The weight writes the database ran (a re-weigh first writes an empty weight, not counted).
database_saved=$("$labdb" journal "$lab" | grep -cE "update lab\.dbo\.testgroup_kf set +weight = +'[0-9][^']*'.*	ran$" || true)
for file in "$home"/journal/journal-*.jsonl; do "$build/app/weighstation" --check-journal "$file"; done

echo "soak: $elapsed s at the balance's full line rate (1000 lines/s)"
echo "weighings completed: $journal_saved ($((journal_saved - start_count)) in the measured time)"
echo "weighings lost (journal $journal_saved, database $database_saved): $((journal_saved > database_saved ? journal_saved - database_saved : database_saved - journal_saved))"
echo "resident memory: $rss0 kB at the start, $rss1 kB at the end"
echo "resident memory each minute (kB): ${minute_rss[*]}"
echo "open files: $fds0 at the start, $fds1 at the end"
echo "threads: $threads0 at the start, $threads1 at the end"
