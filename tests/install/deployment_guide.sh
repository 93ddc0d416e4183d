#!/usr/bin/env bash
# Plays docs/deployment.md: its odbcinst.ini and odbc.ini in a folder of their own (ODBCSYSINI),
# the data source checked with isql and reached by the station through FreeTDS, `labdb serve`
# standing for the laboratory's server and balance-sim for the balance; its site.ini and
# Software.ini in a program folder; the balance monitor; the acceptance script.
#
#   deployment_guide.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
guide="$source_dir/docs/deployment.md"
# shellcheck source=guide_block.sh
source "$(dirname "$0")/guide_block.sh"
labdb="$build/tools/labdb/labdb"
station="$build/app/weighstation"

work=$(mktemp -d)
children=()
cleanup() {
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*" >&2; exit 1; }

# The laboratory's server: a demo laboratory served on a free loopback port, with the station's login.
"$labdb" create "$work/lab.db" --demo --home "$work" > /dev/null
password=$(head -c 12 /dev/urandom | base64 | tr -d '/+=')
printf '%s\n' "$password" | "$labdb" account "$work/lab.db" add station > /dev/null
"$labdb" serve "$work/lab.db" --port 0 > "$work/serve.out" 2>&1 &
children+=($!)
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.* port \([0-9][0-9]*\)$/\1/p' "$work/serve.out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "labdb serve did not start: $(cat "$work/serve.out")"

# The guide's ODBC files; only the server's address is this machine's.
export ODBCSYSINI="$work/odbc" HOME="$work"
mkdir -p "$ODBCSYSINI"
guide_block "$guide" odbcinst.ini > "$ODBCSYSINI/odbcinst.ini"
guide_block "$guide" odbc.ini | sed -e "s/^Server = .*/Server = 127.0.0.1/" -e "s/^Port = .*/Port = $port/" \
  > "$ODBCSYSINI/odbc.ini"
grep -q '^Encryption = require$' "$ODBCSYSINI/odbc.ini" || fail "the guide's data source does not require encryption"

# The guide's check. labdb serve does not encrypt, so the data source as written must refuse it...
if echo "select getdate()" | isql -b -e lab station "$password" > "$work/isql.out" 2>&1; then
  fail "the data source reached a server without encryption: $(cat "$work/isql.out")"
fi
# ...and, with encryption turned off for this stand-in only, answer through FreeTDS.
sed -i 's/^Encryption = require$/Encryption = off/' "$ODBCSYSINI/odbc.ini"
echo "select getdate()" | isql -b -e lab station "$password" > "$work/isql.out" 2>&1 \
  || fail "isql could not use the data source: $(cat "$work/isql.out")"
grep -q "$(date +%Y-)" "$work/isql.out" || fail "isql did not show the server's date: $(cat "$work/isql.out")"

# The station's program folder with the guide's settings; the balance is balance-sim on port 1.
home="$work/station"
mkdir -p "$home"
guide_block "$guide" Software.ini > "$home/Software.ini"
guide_block "$guide" site.ini | sed -e "s/PWD=PASSWORD/PWD=$password/" \
  -e "s|^serial_device=/dev/balance{n}$|serial_device=$work/balance{n}|" > "$home/site.ini"
grep -q "^serial_device=$work/balance{n}$" "$home/site.ini" || fail "the guide's site.ini has no serial_device=/dev/balance{n}"
"$build/tools/balance-sim/balance-sim" --link "$work/balance1" --control "$work/balance1.ctl" --no-stdin \
  --settle 0.5 > "$work/balance.out" &
children+=($!)
for _ in $(seq 100); do [ -S "$work/balance1.ctl" ] && [ -e "$work/balance1" ] && break; sleep 0.05; done

"$station" --balance-monitor --home "$home" --seconds 3 > "$work/monitor.out" 2>&1 \
  || fail "the balance monitor found no active balance: $(cat "$work/monitor.out")"

# The acceptance script, with a demo technician in place of the laboratory's.
guide_block "$guide" acceptance.script | sed -e "s/^type PASSWORD$/type ann-scale-1/" \
  -e "s/ TECHNICIAN$/ Ann Weigher/" -e "s|/tmp/acceptance.png|$work/acceptance.png|" > "$work/acceptance.script"
"$station" --home "$home" --windowed 1280x1024 --script "$work/acceptance.script" \
  || fail "the acceptance script failed"
[ -s "$work/acceptance.png" ] || fail "the acceptance script left no picture"
echo "deployment guide: data source, settings, balance monitor and acceptance script passed"
