# SIGTERM and SIGINT end the station as its Exit does: the rack it holds is given back. A
# give-back that fails is written to standard error, and IT frees the rack with labdb.
source "$scripts/verified_today.inc"
make_station first 1
holder="select curr_user from labrack.dbo.racks where rack_desc = 'VEL-KF-0001'"
rack_holder() { labdb_value "$holder"; }

for signal in TERM INT; do
  start_station first hold_rack_until_ended.script
  wait_for_value "$holder" 1001
  kill -s "$signal" "$station_pid"
  status=0
  wait "$station_pid" || status=$?
  expect_eq "exit status after SIG$signal" "$status" "$((128 + $(kill -l "$signal")))"
  expect_eq "rack given back on SIG$signal" "$(rack_holder)" "NULL"
done

"$build/tools/labdb/labdb" fault "$lab" add error --match "@action = 'PUT'" --number 1205 \
  --message "Transaction was deadlocked." > /dev/null
start_station first hold_rack_until_ended.script
wait_for_value "$holder" 1001
kill -s TERM "$station_pid"
wait "$station_pid" || true
grep -q "weighstation: Rack VEL-KF-0001 could not be given back" "$work/first.err" \
  || { echo "failed give-back not written to standard error:" >&2; cat "$work/first.err" >&2; exit 1; }
expect_eq "rack still held after the failed give-back" "$(rack_holder)" "1001"
"$build/tools/labdb/labdb" fault "$lab" clear > /dev/null
"$build/tools/labdb/labdb" rack "$lab" release VEL-KF-0001 --reason "station ended on a signal" > /dev/null
expect_eq "rack freed by IT" "$(rack_holder)" "NULL"
