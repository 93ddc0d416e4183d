# Verified today, still at work after midnight: a touch on a sample asks for the new day's
# verification, and after No nothing opens and nothing is weighed; a sample opened before midnight
# and saved after it is not stored either.
source "$scripts/verified_today.inc"
make_station scale
# The station's clock starts shortly before midnight of the day the check was recorded.
station_prefix=(env FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "@$(date +%F) 23:59:40")
station scale midnight_check.script
expect_eq "weight of 00101005" "$(labdb_value "select r.weight from lab.dbo.testgroup_kf r
                                  join lab.dbo.samples s on s.lab_id = r.lab_id
                                  where s.work_order_no = '00101005'")" "NULL"
expect_eq "racks held" "$(labdb_value "select count(*) from labrack.dbo.racks where curr_station is not null")" "0"

# Opened before midnight, saved after it: nothing is stored on yesterday's verification.
station scale midnight_save.script
expect_eq "weight of 00101005 saved after midnight" "$(labdb_value "select r.weight from lab.dbo.testgroup_kf r
                                  join lab.dbo.samples s on s.lab_id = r.lab_id
                                  where s.work_order_no = '00101005'")" "NULL"
