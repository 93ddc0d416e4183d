# A station that ends by itself (Exit touched) before the script's last line fails the script
# and names the lines that were not played.
make_station scale
cat > "$work/exit.script" <<'SCRIPT'
click cmd_Exit
# never played
click cmd_Login
quit
SCRIPT
status=0
station scale "$work/exit.script" 2> "$work/exit.err" || status=$?
expect_eq "exit status" "$status" 1
# Only the script's own lines (the platform may add warnings of its own).
expect_eq "what was said" "$(sed -n "\\|^$work/exit.script: |,\$p" "$work/exit.err")" "$work/exit.script: the program ended before the script did; lines not played:
  3: click cmd_Login
  4: quit"
