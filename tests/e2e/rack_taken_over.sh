# One employee at two weighing stations (both send the station code SCALE): the second takes the
# rack held in her name at the first. The first's end then leaves the rack to the second, whose
# own end gives it back.
source "$scripts/verified_today.inc"
make_station first 1
make_station second 2
holder="select curr_user from labrack.dbo.racks where rack_desc = 'VEL-KF-0001'"
taken="select date_acquired from labrack.dbo.racks where rack_desc = 'VEL-KF-0001'"
start_station first hold_rack_until_ended.script
first_pid=$station_pid
wait_for_value "$holder" 1001
taken_first=$(labdb_value "$taken")
start_station second take_rack_in_my_name.script
second_pid=$station_pid
# A station still running when the test ends early is ended with it.
trap 'kill "$first_pid" "$second_pid" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 300); do
  [ "$(labdb_value "$taken")" != "$taken_first" ] && break
  sleep 0.1
done
[ "$(labdb_value "$taken")" != "$taken_first" ] || { echo "the second station did not take the rack" >&2; exit 1; }
kill -s TERM "$first_pid"
wait "$first_pid" || true
expect_eq "holder after the first station ended" "$(labdb_value "$holder")" "1001"
kill -s TERM "$second_pid"
wait "$second_pid" || true
expect_eq "holder after the second station ended" "$(labdb_value "$holder")" "NULL"
