# scripts/demo.sh on a bare X server (Xvfb, no window manager) of each of the laboratory's screen
# sizes: the station's window and its "Balance control" window are both on the screen, neither
# covers the other, the control window beside its station (with --two, under its own station).
# The windows are read from their places on the screen.
demo="$(cd "$scripts/../.." && pwd)/scripts/demo.sh"

# The stations wait at their login until the demo is ended.
cat > "$work/stay.script" <<'SCRIPT'
wait-visible cmd_Login 60000
wait 120000
SCRIPT

# The demo's windows as "NAME X Y WIDTH HEIGHT", one a line, once as many as expected have come up.
windows() {
  local expected=$1 listed
  for _ in $(seq 600); do
    listed=$(xwininfo -root -tree | sed -n 's/^ *0x[0-9a-f]* "\([^"]*\)": ("\(weighstation\|balance-panel\)" "[^"]*") *\([0-9]*\)x\([0-9]*\)+\([0-9-]*\)+\([0-9-]*\).*/\1 \5 \6 \3 \4/p')
    [ "$(grep -c . <<< "$listed")" -ge "$expected" ] && break
    sleep 0.1
  done
  echo "$listed"
}

# layout SCREEN MODE: the windows of the demo (MODE "single" or "--two") on a virtual display of
# that size, then the demo is ended.
layout() {
  local size=$1 mode=$2 homes="$work/demo-$1$2" expected=2 server display options=()
  [ "$mode" = --two ] && { expected=4; options=(--two); }
  mkdir -p "$homes"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3> "$homes.display" 2> /dev/null &
  server=$!
  for _ in $(seq 100); do [ -s "$homes.display" ] && break; sleep 0.1; done
  display=":$(head -n 1 "$homes.display")"
  DISPLAY=$display QT_QPA_PLATFORM=xcb WS_DEMO_BUILD="$build" WS_DEMO_HOMES="$homes" env --default-signal=INT,HUP \
    bash "$demo" "${options[@]}" --script "$work/stay.script" > "$homes.out" 2>&1 &
  local demo_pid=$!
  DISPLAY=$display windows "$expected" > /dev/null
  sleep 0.5 # the windows' last moves and resizes
  DISPLAY=$display windows "$expected" > "$homes.windows"
  kill -TERM "$demo_pid" 2> /dev/null || true
  wait "$demo_pid" || true
  kill -TERM "$server"
  wait "$server" || true
  cat "$homes.windows"
}

# Fails unless rectangle $2 lies inside $1 ("X Y WIDTH HEIGHT").
inside() {
  read -r ax ay aw ah <<< "$1"
  read -r bx by bw bh <<< "$2"
  [ "$bx" -ge "$ax" ] && [ "$by" -ge "$ay" ] && [ $((bx + bw)) -le $((ax + aw)) ] && [ $((by + bh)) -le $((ay + ah)) ]
}
overlap() {
  read -r ax ay aw ah <<< "$1"
  read -r bx by bw bh <<< "$2"
  [ "$ax" -lt $((bx + bw)) ] && [ "$bx" -lt $((ax + aw)) ] && [ "$ay" -lt $((by + bh)) ] && [ "$by" -lt $((ay + ah)) ]
}

for size in 1920x1080 1280x1024; do
  for mode in single --two; do
    what="$size $mode"
    found=$(layout "$size" "$mode")
    [ -n "$found" ] || { echo "$what: no window came up:" >&2; cat "$work/demo-$size$mode.out" >&2; exit 1; }
    stations=$(grep '^weighstation ' <<< "$found" | cut -d' ' -f2- | sort -n)
    # "N X Y WIDTH HEIGHT", N the station the window is titled for (0 for the only one).
    panels=$(grep '^Balance control' <<< "$found" \
      | sed 's/^Balance control: station \([0-9]*\) /\1 /; s/^Balance control /0 /' | sort -n)
    expected=1
    [ "$mode" = --two ] && expected=2
    expect_eq "$what: station windows" "$(wc -l <<< "$stations")" "$expected"
    expect_eq "$what: control windows" "$(wc -l <<< "$panels")" "$expected"
    screen="0 0 ${size%x*} ${size#*x}"
    mapfile -t rects < <(cut -d' ' -f1-4 <<< "$stations"; cut -d' ' -f2-5 <<< "$panels")
    for i in "${!rects[@]}"; do
      inside "$screen" "${rects[$i]}" || { echo "$what: a window off the screen: ${rects[$i]}" >&2; echo "$found" >&2; exit 1; }
      for j in "${!rects[@]}"; do
        if [ "$i" -lt "$j" ] && overlap "${rects[$i]}" "${rects[$j]}"; then
          echo "$what: windows cover each other: ${rects[$i]} and ${rects[$j]}" >&2; echo "$found" >&2; exit 1
        fi
      done
    done
    # Beside its station: to its right, or (with --two) under the station of its number, stations
    # counted from the left.
    for n in $(seq "$expected"); do
      read -r sx sy sw sh <<< "$(sed -n "${n}p" <<< "$stations")"
      read -r _ px py pw ph <<< "$(sed -n "${n}p" <<< "$panels")"
      if [ "$mode" = --two ]; then
        { [ "$px" -ge "$sx" ] && [ $((px + pw)) -le $((sx + sw)) ] && [ "$py" -ge $((sy + sh)) ]; } \
          || { echo "$what: control window $n is not under station $n" >&2; echo "$found" >&2; exit 1; }
      else
        [ "$px" -ge $((sx + sw)) ] || { echo "$what: the control window is not beside the station" >&2; echo "$found" >&2; exit 1; }
      fi
    done
  done
done

# The welcome tells how the balance is worked, the weighing steps as they are, and the standard's
# removal after the check.
welcome=$(cat "$work/demo-1920x1080single.out")
for said in 'The window "Balance control" beside the station is the balance' \
            'touch Append in the batch' 'form and then Ok, put the sample on the balance' \
            'After PASS, touch "Remove" in "Balance control"'; do
  grep -qF "$said" <<< "$welcome" || { echo "the welcome does not say: $said" >&2; echo "$welcome" >&2; exit 1; }
done
