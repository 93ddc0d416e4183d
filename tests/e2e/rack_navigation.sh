# A technician pages through racks, filters them by a priority, finds a rack by a work-order
# number and weighs two of its samples; both weights are in the database, no rack is held.
source "$scripts/verified_today.inc"
make_station scale
station scale rack_navigation.script
tanman_weight() {
  labdb_value "select r.weight from lab.dbo.testgroup_tanman r join lab.dbo.samples s on s.lab_id = r.lab_id
               where s.work_order_no = '$1'"
}
expect_eq "weight of 00105003" "$(tanman_weight 00105003)" "10.12"
expect_eq "weight of 00105004" "$(tanman_weight 00105004)" "9.87"
expect_eq "weighed by" "$(labdb_value "select distinct r.emp_num from lab.dbo.testgroup_tanman r
                                       where r.weight is not null and r.emp_num is not null")" "1001"
expect_eq "racks held" "$(labdb_value "select count(*) from labrack.dbo.racks where curr_station is not null")" "0"
