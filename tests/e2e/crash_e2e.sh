#!/usr/bin/env bash
# Crash safety: the program killed with SIGKILL at a random moment of a user
# file import or a merge leaves every WP file whole: complete CR LF lines that
# begin with "C~", no callsign twice, every line that was there before still
# there, unchanged or replaced whole by a newer one. CRASH_KILLS kills (5
# unless told), each on a fresh station.
. "$(dirname "$0")/lib.sh"

kills=${CRASH_KILLS:-5}
users=${CRASH_USERS:-20000}
check=$E2E_DIR/wp_check.py
command -v python3 >/dev/null || fail "python3 is needed"

for ((k = 1; k <= kills; k++)); do
  rm -rf "$STATION"
  mkdir -p "$STATION"
  python3 "$check" make "$STATION" "$users"
  if ((k % 2 == 0)); then
    # A merge over a database that the user file has filled first.
    job=W
    start_plovan 80 25
    wait_for_text 'Make from <R>eject'
    send_keys u
    wait_for_text 'Hit any key to stop'
    started=$SECONDS
    E2E_TIMEOUT=300 wait_for_text 'Make from <R>eject'
    echo "the user file import took about $((SECONDS - started)) s"
    tm kill-session -t e2e
  else
    job=U
  fi
  python3 "$check" snapshot "$STATION/WP" "$WORK/before.json"
  start_plovan 80 25
  wait_for_text 'Make from <R>eject'
  if [ $job = U ]; then
    send_keys u
  else
    send_keys w
    wait_for_text 'complete input path'
    send_keys 'SRC\' Enter
  fi
  wait_for_text 'Checking'
  # A moment within the run, in milliseconds.
  pause=$((RANDOM % 2000))
  sleep "$((pause / 1000)).$(printf '%03d' $((pause % 1000)))"
  wait_for_pid
  kill -KILL "$(cat "$WORK/pid")" 2>/dev/null || true
  wait_until '[ -e "$WORK/status" ]' "plovan to end"
  ended=$(cat "$WORK/status")
  python3 "$check" check "$STATION/WP" "$WORK/before.json" ||
    fail "kill $k ($job after ${pause} ms): the WP database is damaged"
  if [ "$ended" = 137 ]; then
    echo "kill $k: $job killed ${pause} ms into the run; WP files whole"
  else
    echo "kill $k: $job had ended (status $ended) before the kill; WP files whole"
  fi
  tm kill-session -t e2e
done
