#!/usr/bin/env bash
# Installs what is missing, builds, and starts the station on the embedded demo database.
# The demo keeps its settings in build/demo-home (made on first run, left alone afterwards).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

home="$PWD/build/demo-home"
mkdir -p "$home"
if [ ! -f "$home/Software.ini" ]; then
  cat > "$home/Software.ini" <<'INI'
[instrument]
ID=BAL01
[communication]
port=1
[weight tolerance]
2g=0.002
10g=0.005
100g=0.02
INI
fi
if [ ! -f "$home/site.ini" ]; then
  cat > "$home/site.ini" <<INI
; Site settings of the demo station. Values holding ; , \\ or " go in double quotes.
[database]
connection="Embedded=$home/lab.db"
fallback_folder=$home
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
fi
# The demo laboratory (see docs/demo-laboratory.md for its passwords), made once.
[ -f "$home/lab.db" ] || build/tools/labdb/labdb create "$home/lab.db" --demo --home "$home"

# The simulated balance on port 1; trainers drive it by typing commands in this terminal (load 100,
# remove, silence on, ... see docs/balance-sim.md) or through the socket $home/balance.ctl.
sim_args=(--link "$home/balance1" --control "$home/balance.ctl")
if [ -t 0 ]; then
  build/tools/balance-sim/balance-sim "${sim_args[@]}" <&0 &
else
  build/tools/balance-sim/balance-sim "${sim_args[@]}" --no-stdin &
fi
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null' EXIT
for _ in $(seq 50); do [ -e "$home/balance1" ] && break; sleep 0.1; done

build/app/weighstation --home "$home" "$@"
