# The balance unplugged while the station waits for a stable weight, and plugged back: its device
# goes away and comes back under the same name, and the wait goes on to store the weight.
source "$scripts/verified_today.inc"
make_station scale
start_station scale replugged_balance.script
# The script ends the simulated balance ("balance quit"). A new one takes its device's name with
# the sample on its pan: its first reading is the sample's weight.
wait "${sims[0]}" || true
mkfifo "$work/replugged"
"$build/tools/balance-sim/balance-sim" --link "$work/balance1" --control "$work/balance1.ctl" --settle 0 \
  < "$work/replugged" > "$work/balance1.out" &
sims+=("$!")
exec 3> "$work/replugged"
echo "load 1.7" >&3
status=0
wait "$station_pid" || status=$?
[ "$status" = 0 ] || { cat "$work/scale.err" >&2; exit 1; }
expect_eq "weight stored after the balance came back" \
  "$(labdb_value "select weight from lab.dbo.testgroup_kf (nolock) where lab_id = 5005")" "1.70"
