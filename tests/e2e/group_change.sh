# A KF sample is chosen, then the test group TAN Man: the KF sample's selection goes with the old
# group, so Save stores nothing, neither in the KF nor in the TAN Man results.
source "$scripts/verified_today.inc"
make_station scale
tanman_before=$(labdb_value "select count(*) from lab.dbo.testgroup_tanman where weight is not null")
station scale group_change.script
expect_eq "weight of 00101005" "$(labdb_value "select r.weight from lab.dbo.testgroup_kf r
                                  join lab.dbo.samples s on s.lab_id = r.lab_id
                                  where s.work_order_no = '00101005'")" "NULL"
expect_eq "TAN Man weights" \
  "$(labdb_value "select count(*) from lab.dbo.testgroup_tanman where weight is not null")" "$tanman_before"
expect_eq "racks held" "$(labdb_value "select count(*) from labrack.dbo.racks where curr_station is not null")" "0"
