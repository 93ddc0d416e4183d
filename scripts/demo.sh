#!/usr/bin/env bash
# Installs what is missing, builds the demo's programs, and starts the station on the demo
# laboratory database with a simulated balance and its control window.
#
#   scripts/demo.sh [STATION OPTIONS]        the embedded database (build/demo-home)
#   scripts/demo.sh --two                    two stations side by side, each in half of the screen,
#                                            on one database served by `labdb serve`, each with its
#                                            own balance (build/demo-two-home)
#   scripts/demo.sh --site [--listen ADDR]   the demo database served by `labdb serve` and reached
#                                            through unixODBC and FreeTDS, as at a laboratory
#                                            (build/demo-site-home); --listen shares it with
#                                            stations on other machines (not encrypted)
#   scripts/demo.sh --site --server HOST     a second station using the database that
#                                            `scripts/demo.sh --site --listen ADDR` serves on HOST
#   --port N                                 the served database's TCP port (default 1433)
#   --no-panel                               no balance control window (the station then fills
#                                            the screen)
#
# The station runs in a window with its balance control window beside it, so that both are seen
# at once on a desktop and on a bare X server; with --two each station has its control window
# under it.
#
# Beside the stations runs the supervisor's overview page (ws-overview); its address is printed.
#
# Each home keeps its settings (made on first run, left alone afterwards). Whichever way the demo
# ends (Exit, the window closed, Ctrl-C, the terminal closed), it stops everything it started,
# the stations first so that they give their racks back while the database still answers.
#
# For tests: WS_DEMO_BUILD=DIR runs the programs already built in DIR (nothing installed or built),
# WS_DEMO_HOMES=DIR keeps the homes in DIR instead of the build folder. WS_DEMO_SCREEN=WxH is the
# screen --two divides when xdpyinfo cannot tell it.
set -euo pipefail
cd "$(dirname "$0")/.."

site=0
two=0
panel=1
listen=127.0.0.1
server=""
port=1433
station_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --site) site=1 ;;
    --two) two=1 ;;
    --no-panel) panel=0 ;;
    --listen) listen="$2"; shift ;;
    --server) server="$2"; shift ;;
    --port) port="$2"; shift ;;
    *) station_args+=("$1") ;;
  esac
  shift
done
if [ "$site" = 0 ] && { [ -n "$server" ] || [ "$listen" != 127.0.0.1 ]; }; then
  echo "--listen and --server go with --site." >&2
  exit 2
fi
if [ "$two" = 1 ] && [ "$site" = 1 ]; then
  echo "--two runs its own served database; it does not go with --site." >&2
  exit 2
fi

build=${WS_DEMO_BUILD:-}
if [ -z "$build" ]; then
  build="$PWD/build"
  log="$build/demo-build.log"
  mkdir -p "$build"
  echo "Building the demo's programs (the first time takes a while; log in $log)..."
  if ! {
    scripts/install-deps.sh
    # Configured once; after that only the demo's programs are brought up to date.
    if [ ! -f "$build/CMakeCache.txt" ]; then
      cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$build" --target programs
  } > "$log" 2>&1; then
    cat "$log" >&2
    echo "The build failed; its output is above and in $log." >&2
    exit 1
  fi
fi
homes=${WS_DEMO_HOMES:-$build}

labdb="$build/tools/labdb/labdb"
if [ "$two" = 1 ]; then
  home="$homes/demo-two-home"
elif [ "$site" = 1 ]; then
  home="$homes/demo-site-home"
else
  home="$homes/demo-home"
fi
served=0
if [ "$two" = 1 ] || { [ "$site" = 1 ] && [ -z "$server" ]; }; then served=1; fi

# Software.ini of a station in folder $1 on serial port $2.
make_software_ini() {
  [ -f "$1/Software.ini" ] && return
  cat > "$1/Software.ini" <<INI
[instrument]
ID=BAL01
[communication]
port=$2
[weight tolerance]
2g=0.002
10g=0.005
100g=0.02
INI
}

# site.ini of a station in folder $1 on connection $2; its balances are in $home.
make_site_ini() {
  [ -f "$1/site.ini" ] && return
  (umask 077 && cat > "$1/site.ini" <<INI
; Site settings of the demo station. Values holding ; , \\ or " go in double quotes.
[database]
connection="$2"
fallback_folder=$1
[documents]
server=http://localhost:8080
browser=xdg-open
[export]
tbn_share=$home/exports/tbn
[balance]
; {n} is the port number of Software.ini, {n-1} that number less one.
serial_device=$home/balance{n}
[debug]
picture_folder=$PWD/images
INI
  )
}

mkdir -p "$home"
make_software_ini "$home" 1

# The demo laboratory (see docs/demo-laboratory.md for its passwords), made once.
if [ -z "$server" ] && [ ! -f "$home/lab.db" ]; then
  "$labdb" create "$home/lab.db" --demo --home "$home" > /dev/null
fi

served_connection() {
  local host=$1 password
  password=$(sed -n 's/.*;PWD=\([^";]*\).*/\1/p' "$home/site.ini" 2>/dev/null || true)
  if [ -z "$password" ]; then
    # The station's account on the served database: a password made here, kept only in the
    # site file (readable by this user alone) and as a hash in the database.
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    printf '%s\n' "$password" | "$labdb" account "$home/lab.db" add station > /dev/null
  fi
  echo "Driver=FreeTDS;Server=$host;Port=$port;TDS_Version=7.4;UID=station;PWD=$password"
}

if [ "$served" = 0 ] && [ "$site" = 0 ]; then
  make_site_ini "$home" "Embedded=$home/lab.db"
elif [ -n "$server" ]; then
  if [ ! -f "$home/site.ini" ]; then
    read -rsp "Password of the account \"station\" on $server: " password
    echo
    make_site_ini "$home" "Driver=FreeTDS;Server=$server;Port=$port;TDS_Version=7.4;UID=station;PWD=$password"
  fi
else
  make_site_ini "$home" "$(served_connection 127.0.0.1)"
fi
if [ "$two" = 1 ]; then
  mkdir -p "$home/second"
  make_software_ini "$home/second" 2
  make_site_ini "$home/second" "$(sed -n 's/^connection="\(.*\)"$/\1/p' "$home/site.ini")"
fi

# Everything started here runs in a session of its own, so that Ctrl-C or a closed terminal
# reaches only this script, which stops the stations first (their racks go back while the
# database still answers), then the rest.
stations=()
station_homes=()
helpers=()
stop_all() {
  trap - EXIT INT TERM HUP
  local pid
  for pid in "${stations[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${stations[@]}"; do wait "$pid" 2>/dev/null || true; done
  for pid in "${helpers[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${helpers[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_all EXIT
trap 'stop_all; exit 130' INT
trap 'stop_all; exit 143' TERM
trap 'stop_all; exit 129' HUP

if [ "$served" = 1 ]; then
  setsid "$labdb" serve "$home/lab.db" --listen "$listen" --port "$port" > "$home/serve.log" 2>&1 &
  helpers+=($!)
  for _ in $(seq 50); do (echo > "/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
fi

# The simulated balance on serial port N, driven through its control socket $home/balanceN.ctl,
# and its control window titled $2 with its top left corner at $3 (X,Y).
start_balance() {
  setsid "$build/tools/balance-sim/balance-sim" --link "$home/balance$1" --control "$home/balance$1.ctl" \
    --no-stdin > /dev/null 2> "$home/balance$1.log" &
  helpers+=($!)
  for _ in $(seq 50); do [ -S "$home/balance$1.ctl" ] && [ -e "$home/balance$1" ] && break; sleep 0.1; done
  if [ "$panel" = 1 ]; then
    setsid "$build/tools/balance-panel/balance-panel" --control "$home/balance$1.ctl" --title "$2" --at "$3" \
      > /dev/null 2>&1 &
    helpers+=($!)
  fi
}

# The station's messages go to station.log in its home, shown when it ends in failure.
start_station() {
  setsid "$build/app/weighstation" --home "$1" "${@:2}" > "$1/station.log" 2>&1 &
  stations+=($!)
  station_homes+=("$1")
}

# The supervisor's overview page of the stations' journals (folders $@) and the database, on port
# 8080 or, when that is taken, a free one; its address is printed.
start_overview() {
  local log="$home/overview.log" address="" port_choice
  for port_choice in 8080 0; do
    setsid "$build/tools/ws-overview/ws-overview" --site "$home/site.ini" --port "$port_choice" \
      "${@/#/--journals=}" > "$log" 2>&1 &
    helpers+=($!)
    for _ in $(seq 50); do
      address=$(sed -n 's/^The overview page is at //p' "$log")
      [ -n "$address" ] && { echo "The laboratory at a glance: open $address in a browser."; return; }
      kill -0 "${helpers[-1]}" 2>/dev/null || break
      sleep 0.1
    done
  done
  echo "The overview page did not start: $(cat "$log")" >&2
}

# The screen's size as WIDTHxHEIGHT: WS_DEMO_SCREEN when set, else what the X server says, else
# the most common screen.
screen_size() {
  local size=${WS_DEMO_SCREEN:-}
  # A display that is busy starting (or a loaded machine) may refuse the first look; the fallback
  # would place the windows for another screen.
  if [ -z "$size" ] && [ -n "${DISPLAY:-}" ] && command -v xdpyinfo > /dev/null; then
    for _ in 1 2 3 4 5; do
      size=$(xdpyinfo 2> /dev/null | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p' | head -n 1)
      [ -n "$size" ] && break
      sleep 0.5
    done
  fi
  echo "${size:-1920x1080}"
}

welcome() {
  cat <<TEXT

Weighing station demo. Log in on the station's keyboard with a demo password:
  ann-scale-1    Ann Weigher, technician
  ben-scale-2    Ben Titrator, technician
  dana-super-4   Dana Marsh, supervisor
(every log-in in docs/demo-laboratory.md)

The window "Balance control" beside the station is the balance: its buttons put the standard
weights and sample bottles on the pan and take them off ("Remove").

The daily balance check: answer Yes to "Weight verification is required". With the pan empty,
touch Next. Then for each of 2 g, 10 g and 100 g: touch that weight in "Balance control", wait
until the station reads it stable, and touch Next. After PASS, touch "Remove" in "Balance control"
to take the 100 g standard off the pan.

Weighing a sample: choose a test group (KF), touch a sample on the rack, touch Append in the batch
form and then Ok, put the sample on the balance ("Place sample" in "Balance control"), and touch
Save: the station waits for a stable reading and stores the weight.

To stop: Exit on the station, or Ctrl-C here. Everything the demo started is stopped with it.
TEXT
}

# The screen as WIDTH and HEIGHT; a desktop's own panels and the windows' title bars keep some of
# its height. The control window takes a column of its own width beside the station (under it
# with --two), so that neither covers the other.
screen=$(screen_size)
width=${screen%x*}
tall=$((${screen#*x} - 80))
panel_width=600
panel_height=400
welcome
if [ "$two" = 1 ]; then
  half=$((width / 2))
  high=$tall
  [ "$panel" = 1 ] && high=$((tall - panel_height))
  start_balance 1 "Balance control: station 1" "0,$((high + 40))"
  start_balance 2 "Balance control: station 2" "$half,$((high + 40))"
  start_station "$home" --windowed "${half}x${high}+0+0" "${station_args[@]}"
  start_station "$home/second" --windowed "${half}x${high}+${half}+0" "${station_args[@]}"
  echo "Two stations share one database: a rack that one of them holds is refused to the other."
  mkdir -p "$home/journal" "$home/second/journal"
  start_overview "$home/journal" "$home/second/journal"
elif [ "$panel" = 1 ]; then
  wide=$((width - panel_width))
  start_balance 1 "Balance control" "$wide,0"
  start_station "$home" --windowed "${wide}x${tall}+0+0" "${station_args[@]}"
  mkdir -p "$home/journal"
  start_overview "$home/journal"
else
  start_balance 1 "Balance control" "0,0"
  start_station "$home" "${station_args[@]}"
  mkdir -p "$home/journal"
  start_overview "$home/journal"
fi
if [ "$site" = 1 ] && [ -z "$server" ]; then
  echo "The demo database is served on $listen port $port. Another machine's station can share it when this one runs with --listen ADDRESS, and the other with --site --server THIS-HOST (password in $home/site.ini)."
fi

# The demo ends when a station ends, with that station's exit status.
status=0
wait -n "${stations[@]}" || status=$?
stop_all
if [ "$status" != 0 ]; then
  for station_home in "${station_homes[@]}"; do
    [ -s "$station_home/station.log" ] && { echo "$station_home/station.log:" >&2; tail -n 20 "$station_home/station.log" >&2; }
  done
fi
exit "$status"
