# A KF batch whose import file meets a full export folder: no file appears, the batch stays open
# and its samples unchanged; once there is space again, the batch form's "Save to File" writes the
# file and closes the batch. The folder is a small tmpfs (mounted as root, or in a user namespace).
if [ -z "${WS_E2E_MOUNTS:-}" ] && ! [ "$(id -u)" = 0 ]; then
  rm -rf "$work"
  WS_E2E_MOUNTS=1 exec unshare --user --map-root-user --mount bash "$scripts/run_e2e.sh" "$build" "$test_file"
fi
source "$scripts/verified_today.inc"
folder="$work/batchfiles/TI006"
mount -t tmpfs -o size=64k tmpfs "$folder"
trap 'umount "$folder"; cleanup' EXIT
dd if=/dev/zero of="$folder/filler" bs=4k 2> /dev/null || true

open_kf="select  ibl.* from    labrack.dbo.instrument_batch_log ibl (nolock) Where   ibl.Date_Completed is null \
and     ibl.[fileName] is null and     test_group = 'KF' and     lab_code = 'VELMOR' "
earlier=$(labdb_value "$open_kf")
"$build/tools/labdb/labdb" exec "$lab" "exec labrack.dbo.Set_Batch_Closed @batch_id = $earlier, \
@file_name = 'earlier.csv', @completedBy = 'e2e'" > /dev/null

# The batch of kf_batch.script, up to the answer to the import question.
sed '/^click lbl_Yes/,$d' "$scripts/kf_batch.script" > "$work/fill.script"
cat >> "$work/fill.script" <<'SCRIPT'
click lbl_Yes
wait-until lbl_Message "could not be written"
expect-contains lbl_Message "00101005.csv"
expect-contains lbl_Message "The batch stays open."
click lbl_ok
balance remove
quit
SCRIPT
make_station scale
station scale "$work/fill.script"

expect_eq "nothing but the filler in the full folder" "$(ls "$folder")" "filler"
batch=$(labdb_value "$open_kf")
expect_eq "the new batch stays open" \
  "$(labdb_value "select batch_id from labrack.dbo.batch_samples where sample_id = '00101006'")" "$batch"
expect_eq "its samples are not pending" \
  "$(labdb_value "select t.status from lab.dbo.lab_tracking t join lab.dbo.samples s on s.lab_id = t.lab_id where s.work_order_no = '00101005' and t.test_group = 'KF'")" "READY"

rm "$folder/filler"
station scale kf_save_to_file.script
expect_eq "import file" "$(cat "$folder/00101005.csv")" "$(printf '%s\r\n' \
  "774 - Coulometer - blank value,1,BLANK,155,,,,,,,1.0,g" \
  "774 - Coulometer - water content,2,00101005,155,,,,,,,1.20,g" \
  "774 - Coulometer - water content,3,00101006,155,,,,,,,1.30,g" \
  "774 - Coulometer - water content,4,STD5000,155,,,,,,,1.00,g")"
expect_eq "files in the export folder" "$(ls "$folder")" "00101005.csv"
expect_eq "batch closed with its file" \
  "$(labdb_value "select fileName from labrack.dbo.instrument_batch_log where batch_id = $batch")" \
  "$folder/00101005.csv"
