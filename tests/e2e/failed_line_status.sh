# A script line that fails ends the run with status 1, and names the line, in every mode: also in
# debug mode, where the login keyboard is open from the start.
make_station scale

# expect_failure WHAT OPTION SCRIPT-LINES...: the station started with OPTION ("" for none) playing
# these lines ends with status 1 and names the failed line.
expect_failure() {
  local what=$1 option=$2
  shift 2
  printf '%s\n' "$@" > "$work/case.script"
  station_command scale "$work/case.script"
  [ -n "$option" ] && station_command+=("$option")
  local status=0
  "${station_command[@]}" 2> "$work/case.err" || status=$?
  expect_eq "$what: exit status" "$status" 1
  grep -q "^$work/case.script:[0-9]*: " "$work/case.err" \
    || { echo "$what: the failed line is not named:" >&2; cat "$work/case.err" >&2; exit 1; }
}

expect_failure "an unmet expectation" "" "expect cmd_Login \"Not its caption\"" quit
expect_failure "an unmet expectation in debug mode" --debug "expect cmd_Login \"Not its caption\"" quit
expect_failure "a touch behind the keyboard" "" "click cmd_Login" "click cmd_Exit" quit
expect_failure "a touch behind the keyboard in debug mode" --debug "click cmd_Exit" quit
