# Sourced by the scripts that run a station on the demo laboratory with a simulated balance (the
# end-to-end tests, the screen renders, the walk-through's pictures, the soak).

# start_balance_sim BUILD_DIR FOLDER PORT [balance-sim options]: a simulated balance on serial port
# PORT, its device FOLDER/balancePORT and control socket FOLDER/balancePORT.ctl, started in the
# background (its process id in balance_pid) and waited for until both are there.
start_balance_sim() {
  local build=$1 folder=$2 port=$3
  shift 3
  "$build/tools/balance-sim/balance-sim" --link "$folder/balance$port" --control "$folder/balance$port.ctl" \
    --no-stdin "$@" > "$folder/balance$port.out" &
  balance_pid=$!
  for _ in $(seq 100); do [ -S "$folder/balance$port.ctl" ] && [ -e "$folder/balance$port" ] && break; sleep 0.05; done
}

# write_station_files HOME LAB FOLDER [PORT]: Software.ini and site.ini of a station whose program
# folder is HOME, on the embedded laboratory LAB, weighing on serial port PORT (default 1) of the
# balances in FOLDER, and writing its TBN files to FOLDER/batchfiles/tbn.
write_station_files() {
  local home=$1 lab=$2 folder=$3 port=${4:-1}
  printf '[instrument]\r\nID=BAL01\r\n[communication]\r\nport=%s\r\n[weight tolerance]\r\n2g=0.01\r\n10g=0.01\r\n100g=0.02\r\n' \
    "$port" > "$home/Software.ini"
  cat > "$home/site.ini" <<INI
[database]
connection="Embedded=$lab"
fallback_folder=$home
[export]
tbn_share=$folder/batchfiles/tbn
[balance]
serial_device=$folder/balance{n}
INI
}
