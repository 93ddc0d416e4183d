# scripts/demo.sh, headless: however it ends (the station's script quitting, Ctrl-C, the terminal
# closing, SIGTERM), nothing it started is left running, no rack stays held and its sockets and
# links are gone. The station ends through an operator script or a signal.
demo="$(cd "$scripts/../.." && pwd)/scripts/demo.sh"
homes="$work/demo"
holder="select curr_user from labrack.dbo.racks where rack_desc = 'VEL-KF-0001'"

# A TCP port nobody listens on, for the served database.
port=$((20000 + RANDOM % 20000))
while (echo > "/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done

# The demo with the programs of this build and its homes under $work; SIGINT and SIGHUP as a
# terminal sends them (a background job would otherwise ignore SIGINT).
start_demo() {
  WS_DEMO_BUILD="$build" WS_DEMO_HOMES="$homes" WS_DEMO_SCREEN=1920x1080 env --default-signal=INT,HUP \
    bash "$demo" --port "$port" "$@" > "$work/demo.out" 2>&1 &
  demo_pid=$!
}

# What the demo started that still runs: every process whose command line names a home.
started() { pgrep -f -- "$homes" || true; }

rack_holder() { "$build/tools/labdb/labdb" exec "$1/lab.db" "$holder" | sed -n 2p | cut -f1; }

wait_for_rack_held() {
  for _ in $(seq 300); do
    [ "$(rack_holder "$1")" = 1001 ] && return
    sleep 0.1
  done
  echo "the rack was never taken:" >&2; cat "$work/demo.out" >&2; exit 1
}

expect_all_stopped() {
  local what=$1 home=$2
  expect_eq "$what: processes left" "$(started)" ""
  expect_eq "$what: rack held" "$(rack_holder "$home")" "NULL"
  expect_eq "$what: sockets and links left" "$(find "$homes" -type s -o -type l)" ""
}

# The demo laboratories, made before the demo would make them, with today's balance check passed.
for name in demo-home demo-site-home demo-two-home; do
  mkdir -p "$homes/$name"
  "$build/tools/labdb/labdb" create "$homes/$name/lab.db" --demo --home "$homes/$name" > /dev/null
  lab="$homes/$name/lab.db"
  source "$scripts/verified_today.inc"
done

# Log in and take the first KF rack; then end, or wait to be ended.
cat > "$work/take_rack.script" <<'SCRIPT'
click cmd_Login
type ann-scale-1
click lbl_Key(52)
wait-until lbl_UserDesc Ann Weigher
wait-until lbl_Weight "."
click-text KF
wait-until lbl_rackDesc VEL-KF-0001
SCRIPT
{ cat "$work/take_rack.script"; echo quit; } > "$work/take_rack_and_quit.script"
{ cat "$work/take_rack.script"; echo "wait 120000"; } > "$work/hold_rack.script"
{ head -n 4 "$work/take_rack.script"; echo "wait 120000"; } > "$work/log_in.script"

# The station ends through its script.
start_demo --script "$work/take_rack_and_quit.script"
status=0
wait "$demo_pid" || status=$?
[ "$status" = 0 ] || cat "$work/demo.out" >&2
expect_eq "demo ended by its station: exit status" "$status" 0
grep -q "ann-scale-1" "$work/demo.out" || { echo "no demo log-ins in the welcome:" >&2; cat "$work/demo.out" >&2; exit 1; }
grep -q "^The laboratory at a glance: open http://127.0.0.1:[0-9]*/ in a browser.$" "$work/demo.out" \
  || { echo "no address of the overview page:" >&2; cat "$work/demo.out" >&2; exit 1; }
expect_all_stopped "station's end" "$homes/demo-home"

# A served database: Ctrl-C and a closed terminal while a rack is held.
for signal in INT HUP TERM; do
  start_demo --site --script "$work/hold_rack.script"
  wait_for_rack_held "$homes/demo-site-home"
  kill -s "$signal" "$demo_pid"
  status=0
  wait "$demo_pid" || status=$?
  expect_eq "SIG$signal: exit status" "$status" "$((128 + $(kill -l "$signal")))"
  expect_all_stopped "SIG$signal" "$homes/demo-site-home"
done

# Two stations on one served database, each with its own balance and control window, and the
# overview page of both.
start_demo --two --script "$work/log_in.script"
for _ in $(seq 100); do [ "$(started | wc -l)" -ge 8 ] && break; sleep 0.1; done
expect_eq "two stations, two balances, two control windows, the server and the overview page" "$(started | wc -l)" 8
expect_eq "the overview page of both stations" \
  "$(pgrep -af -- "$homes/demo-two-home" | grep -o -- '--journals=[^ ]*' | sort)" \
  "$(printf '%s\n' "--journals=$homes/demo-two-home/journal" "--journals=$homes/demo-two-home/second/journal")"
# (Where their windows come up on a screen: demo_windows.sh.)
expect_eq "the two stations side by side, over their control windows" \
  "$(pgrep -af -- "$homes/demo-two-home" | grep -o -- '--windowed [^ ]*' | sort)" \
  "$(printf '%s\n' '--windowed 960x600+0+0' '--windowed 960x600+960+0')"
kill -s TERM "$demo_pid"
wait "$demo_pid" || true
expect_all_stopped "two stations" "$homes/demo-two-home"
