# One employee at two weighing stations (both send the station code SCALE): the second station
# asks before taking the rack held in her name, and on No leaves it to the first.
source "$scripts/verified_today.inc"
make_station first 1
make_station second 2
holder="select curr_user from labrack.dbo.racks where rack_desc = 'VEL-KF-0001'"
start_station first hold_rack_until_ended.script
first_pid=$station_pid
wait_for_value "$holder" 1001
station second rack_held_in_my_name.script
expect_eq "holder after the second station declined" "$(labdb_value "$holder")" "1001"
kill -s TERM "$first_pid"
wait "$first_pid" || true
expect_eq "rack given back by the first station" "$(labdb_value "$holder")" "NULL"
