# Only a weight the balance sends after the touch on Save is stored.
source "$scripts/verified_today.inc"
make_station scale
station scale fresh_reading.script
weight() { labdb_value "select weight from lab.dbo.testgroup_kf (nolock) where lab_id = $1"; }
expect_eq "first sample" "$(weight 5005)" "1.50"
expect_eq "weighed once the balance spoke again" "$(weight 5006)" "1.70"
expect_eq "nothing on an overload or in kilograms" "$(weight 5007)" "NULL"
