# A technician logs in, verifies the balance and weighs a KF sample; the weight is in the database.
make_station scale
station scale weigh_kf_sample.script
expect_eq "stored weight" "$(labdb_value "select weight from lab.dbo.testgroup_kf (nolock) where lab_id = 5005")" "1.50"
expect_eq "verification recorded" \
  "$(labdb_value "exec labrack.dbo.check_standard_required @labcode = 'VELMOR', @instrumentId = 'BAL01'")" "N"
expect_eq "rack given back" "$(labdb_value "select curr_station from labrack.dbo.racks where rack_desc = 'VEL-KF-0001'")" "NULL"
