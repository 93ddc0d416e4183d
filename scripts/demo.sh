#!/usr/bin/env bash
# Installs what is missing, builds, and starts the station on the demo laboratory database.
#
#   scripts/demo.sh [STATION OPTIONS]        the embedded database (build/demo-home)
#   scripts/demo.sh --site [--listen ADDR]   the demo database served by `labdb serve` and reached
#                                            through unixODBC and FreeTDS, as at a laboratory
#                                            (build/demo-site-home); --listen shares it with
#                                            stations on other machines (not encrypted)
#   scripts/demo.sh --site --server HOST     a second station using the database that
#                                            `scripts/demo.sh --site --listen ADDR` serves on HOST
#
# Each home keeps its settings (made on first run, left alone afterwards).
set -euo pipefail
cd "$(dirname "$0")/.."

site=0
listen=127.0.0.1
server=""
station_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --site) site=1 ;;
    --listen) listen="$2"; shift ;;
    --server) server="$2"; shift ;;
    *) station_args+=("$1") ;;
  esac
  shift
done
if [ "$site" = 0 ] && { [ -n "$server" ] || [ "$listen" != 127.0.0.1 ]; }; then
  echo "--listen and --server go with --site." >&2
  exit 2
fi

scripts/install-deps.sh
scripts/build.sh

labdb=build/tools/labdb/labdb
port=1433
if [ "$site" = 1 ]; then home="$PWD/build/demo-site-home"; else home="$PWD/build/demo-home"; fi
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

# The demo laboratory (see docs/demo-laboratory.md for its passwords), made once.
if [ -z "$server" ] && [ ! -f "$home/lab.db" ]; then
  "$labdb" create "$home/lab.db" --demo --home "$home"
fi

if [ ! -f "$home/site.ini" ]; then
  if [ "$site" = 0 ]; then
    connection="Embedded=$home/lab.db"
  else
    if [ -n "$server" ]; then
      read -rsp "Password of the account \"station\" on $server: " password
      echo
      host="$server"
    else
      # The station's account on the served database: a password made here, kept only in the
      # site file (readable by this user alone) and as a hash in the database.
      password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
      printf '%s\n' "$password" | "$labdb" account "$home/lab.db" add station
      host=127.0.0.1
    fi
    connection="Driver=FreeTDS;Server=$host;Port=$port;TDS_Version=7.4;UID=station;PWD=$password"
  fi
  (umask 077 && cat > "$home/site.ini" <<INI
; Site settings of the demo station. Values holding ; , \\ or " go in double quotes.
[database]
connection="$connection"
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
  )
fi

children=()
trap 'for p in "${children[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done' EXIT

if [ "$site" = 1 ] && [ -z "$server" ]; then
  if [ -t 0 ] && [ "$listen" = 127.0.0.1 ]; then
    echo "The demo database is served on 127.0.0.1 port $port. Another machine's station can share it when this one runs with --listen ADDRESS, and the other with --site --server THIS-HOST (password in $home/site.ini)."
  fi
  "$labdb" serve "$home/lab.db" --listen "$listen" --port "$port" &
  children+=($!)
  for _ in $(seq 50); do (echo > "/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
fi

# The simulated balance on port 1; trainers drive it by typing commands in this terminal (load 100,
# remove, silence on, ... see docs/balance-sim.md) or through the socket $home/balance.ctl.
sim_args=(--link "$home/balance1" --control "$home/balance.ctl")
if [ -t 0 ]; then
  build/tools/balance-sim/balance-sim "${sim_args[@]}" <&0 &
else
  build/tools/balance-sim/balance-sim "${sim_args[@]}" --no-stdin &
fi
children+=($!)
for _ in $(seq 50); do [ -e "$home/balance1" ] && break; sleep 0.1; done

build/app/weighstation --home "$home" "${station_args[@]}"
