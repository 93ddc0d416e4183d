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
exec build/app/weighstation --home "$home" "$@"
