# Two stations on one laboratory file: the second is refused the rack the first holds.
source "$scripts/verified_today.inc"
make_station first 1
make_station second 2
station first hold_rack.script &
first_pid=$!
for _ in $(seq 200); do
  [ "$(labdb_value "select curr_user from labrack.dbo.racks where rack_desc = 'VEL-KF-0001'")" = "1001" ] && break
  sleep 0.1
done
station second refused_rack.script
expect_eq "holder while the second station looked" \
  "$(labdb_value "select curr_user from labrack.dbo.racks where rack_desc = 'VEL-KF-0001'")" "1001"
wait "$first_pid"
expect_eq "rack given back by the first station" \
  "$(labdb_value "select curr_user from labrack.dbo.racks where rack_desc = 'VEL-KF-0001'")" "NULL"
