# Failed and warned database calls are said, and a refused or half-done save is finished by saving again.
source "$scripts/verified_today.inc"
make_station scale
deadlock="Transaction (Process ID 61) was deadlocked on lock resources with another process and has been chosen as the deadlock victim. Rerun the transaction."
fault() {
  "$build/tools/labdb/labdb" fault "$lab" add "$@" > /dev/null
}

fault error --match outstanding_racks --number 1205 --message "$deadlock" --times 1
fault error --match outstanding_rackTests --number 1205 --message "$deadlock" --times 1
fault error --match "@action = 'GET'" --number 1205 --message "$deadlock" --times 1
station scale failed_rack_calls.script

fault error --match "update lab.dbo.testgroup_kf" --number 1205 --message "$deadlock" --times 1
station scale refused_save.script
expect_eq "weight after the second save" "$(labdb_value "select weight from lab.dbo.testgroup_kf (nolock) where lab_id = 5005")" "1.50"

fault warning --match "update lab.dbo.testgroup_kf" --number 8153 --message "Warning: Null value is eliminated by an aggregate or other SET operation." --times 1
station scale warned_save.script
expect_eq "weight saved with a warning" "$(labdb_value "select weight from lab.dbo.testgroup_kf (nolock) where lab_id = 5006")" "1.60"

fault error --match "update lab.dbo.lab_tracking" --number 1205 --message "$deadlock" --times 1
station scale half_done_save.script
expect_eq "result row" "$(labdb_value "select weight from lab.dbo.testgroup_kf (nolock) where lab_id = 5007")" "1.70"
expect_eq "tracking row" "$(labdb_value "select weight from lab.dbo.lab_tracking (nolock) where lab_id = 5007 and test_group = 'KF'")" "1.70"

# The result update runs but none of its answers comes: the weight is said as maybe stored, and
# saving again stores it for certain.
fault timeout --match "update lab.dbo.testgroup_kf" --after-rows 0 --times 5
station scale unanswered_save.script
expect_eq "result row after saving again" "$(labdb_value "select weight from lab.dbo.testgroup_kf (nolock) where lab_id = 5008")" "1.80"
expect_eq "tracking row after saving again" "$(labdb_value "select weight from lab.dbo.lab_tracking (nolock) where lab_id = 5008 and test_group = 'KF'")" "1.80"
