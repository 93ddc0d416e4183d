# A whole working day on the demo laboratory (working_day.script). What the station sent to the
# laboratory database (its statement journal, `labdb journal`) and the import files it wrote must
# equal, byte for byte, the files in working_day/: journal.txt and batchfiles/.
#
# The day repeats exactly in one way: the laboratory is made and the station runs under faketime on
# a fixed day (names made from the date, such as a new batch's, are the same on every run), and in
# the journal every time of day is written as hh:mm:ss and the test's own folder as WORK.
day="2026-12-01"
on_day=(env FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "@$day 08:00:00")
labdb() { "${on_day[@]}" "$build/tools/labdb/labdb" "$@"; }
rm -rf "$lab"* "$work/batchfiles"
labdb create "$lab" --demo --home "$work" > /dev/null
# The demo's open KF batch is closed first, so that the station starts a new one.
open_kf=$(labdb exec "$lab" "select batch_id from labrack.dbo.instrument_batch_log where Date_Completed is null \
and test_group = 'KF'" | sed -n 2p)
labdb exec "$lab" "exec labrack.dbo.Set_Batch_Closed @batch_id = $open_kf, @file_name = 'earlier.csv', \
@completedBy = 'e2e'" > /dev/null
labdb journal "$lab" --clear > /dev/null

make_station scale
station_prefix=("${on_day[@]}")
station scale working_day.script

expected="$scripts/working_day"
labdb journal "$lab" | sed -E -e 's/[0-9]{2}:[0-9]{2}:[0-9]{2}(\.[0-9]+)?/hh:mm:ss/g' -e "s|$work/|WORK/|g" \
  > "$work/journal.txt"
diff -u "$expected/journal.txt" "$work/journal.txt" >&2
files_in() { (cd "$1" && find . -type f | sort); }
diff -u <(files_in "$expected/batchfiles") <(files_in "$work/batchfiles") >&2
files_in "$expected/batchfiles" | while read -r file; do
  cmp "$expected/batchfiles/$file" "$work/batchfiles/$file" >&2
done
