# A KF batch filled on the station: its import file in the coulometer's export folder and the batch
# closed in the database.
source "$scripts/verified_today.inc"
open_kf="select  ibl.* from    labrack.dbo.instrument_batch_log ibl (nolock) Where   ibl.Date_Completed is null \
and     ibl.[fileName] is null and     test_group = 'KF' and     lab_code = 'VELMOR' "
# The demo's open KF batch is closed first, so that the station starts a new one.
earlier=$(labdb_value "$open_kf")
"$build/tools/labdb/labdb" exec "$lab" "exec labrack.dbo.Set_Batch_Closed @batch_id = $earlier, \
@file_name = 'earlier.csv', @completedBy = 'e2e'" > /dev/null
expect_eq "no open KF batch before" "$(labdb_value "$open_kf")" ""

make_station scale
station scale kf_batch.script

file="$work/batchfiles/TI006/00101005.csv"
expect_eq "import file" "$(cat "$file")" "$(printf '%s\r\n' \
  "774 - Coulometer - blank value,1,BLANK,155,,,,,,,1.0,g" \
  "774 - Coulometer - water content,2,00101005,155,,,,,,,1.20,g" \
  "774 - Coulometer - water content,3,00101006,155,,,,,,,1.30,g" \
  "774 - Coulometer - water content,4,STD5000,155,,,,,,,1.00,g")"
expect_eq "files in the export folder" "$(ls "$work/batchfiles/TI006")" "00101005.csv"
expect_eq "no open KF batch after" "$(labdb_value "$open_kf")" ""
batch=$(labdb_value "select batch_id from labrack.dbo.batch_samples where sample_id = '00101006'")
expect_eq "batch closed with its file" \
  "$(labdb_value "select fileName from labrack.dbo.instrument_batch_log where batch_id = $batch")" "$file"
expect_eq "weight in the batch" \
  "$(labdb_value "select weight from labrack.dbo.batch_samples where batch_id = $batch and position = 4")" "1.00"
