# A station killed with SIGKILL cannot close its balance's port. The simulated balance frees its
# device once the station is gone, so the next station opens it, as a real port is free again.
source "$scripts/verified_today.inc"
make_station first 1
holder="select curr_user from labrack.dbo.racks where rack_desc = 'VEL-KF-0001'"
# The rack is taken after the balance has spoken: the station has its port open by then.
start_station first hold_rack_until_ended.script
wait_for_value "$holder" 1001
kill -s KILL "$station_pid"
wait "$station_pid" || true
# A station runs without the administrator's right to open a device that another program holds;
# run by the superuser, the test takes that right away from the station.
if setpriv --bounding-set -sys_admin true 2> /dev/null; then station_prefix=(setpriv --bounding-set -sys_admin); fi
station first balance_speaks.script
