# shellcheck shell=bash
# Shared helpers of the end-to-end tests. Each test runs the real binary in a
# tmux server of its own (its own socket), in a scratch station directory, and
# reads the pane back with capture-pane. Waits poll until the screen shows what
# is expected; the timeout only ends a test that would otherwise hang.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 path/to/plovan" >&2
  exit 2
fi
PLOVAN=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
EXPECTED=$E2E_DIR/expected
WORK=$(mktemp -d "${TMPDIR:-/tmp}/plovan-e2e.XXXXXX")
STATION=$WORK/station
SOCKET=plovan-e2e-$$-$RANDOM
E2E_TIMEOUT=${E2E_TIMEOUT:-30}
mkdir -p "$STATION"

# A UTF-8 locale for tmux and the program, whatever the caller's environment;
# the terminal type is set inside tmux, so none is needed outside.
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE

# The server outlives the session a test kills and starts again: one that
# exited with its last session could meet the next new-session on its way out
# ("server exited unexpectedly"); e2e_cleanup ends it.
cat >"$WORK/tmux.conf" <<'CONF'
set -g exit-empty off
set -g default-terminal screen
set -g status off
set -g history-limit 100
CONF

tm() { tmux -u -L "$SOCKET" -f "$WORK/tmux.conf" "$@"; }

e2e_cleanup() {
  tmux -L "$SOCKET" kill-server >/dev/null 2>&1 || true
  # The program may still be writing its last file as the server goes.
  rm -rf "$WORK" 2>/dev/null || { sleep 0.5; rm -rf "$WORK"; }
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if tm has-session -t e2e 2>/dev/null; then
    echo "--- the pane shows:" >&2
    screen_now >&2 || true
    echo "---" >&2
  fi
  exit 1
}

# Writes PARMS.ZQ of the station from its lines (CR LF, as on the DOS side).
write_parms() {
  : >"$STATION/PARMS.ZQ"
  local line
  for line in "$@"; do printf '%s\r\n' "$line" >>"$STATION/PARMS.ZQ"; done
}

# Starts a shell command in a fresh pane of |cols| x |rows| in the station.
start_command() {
  local cols=$1 rows=$2 command=$3
  tm kill-session -t e2e >/dev/null 2>&1 || true
  tm new-session -d -s e2e -x "$cols" -y "$rows" -c "$STATION" "$command"
}

# Starts plovan in a fresh pane of |cols| x |rows|; further arguments go to
# env before the program (NAME=value, -u NAME). A wrapper records the pid, the
# exit status and the terminal modes before and after, then holds the pane.
start_plovan() {
  local cols=$1 rows=$2
  shift 2
  rm -f "$WORK/pid" "$WORK/status" "$WORK/stty.before" "$WORK/stty.after"
  local env_args=""
  [ $# -eq 0 ] || env_args=$(printf '%q ' "$@")
  cat >"$WORK/run.sh" <<WRAPPER
trap ':' INT TERM HUP
stty -g >'$WORK/stty.before'
( echo \$BASHPID >'$WORK/pid'; exec env $env_args '$PLOVAN' )
echo \$? >'$WORK/status.part'
mv '$WORK/status.part' '$WORK/status'
stty -g >'$WORK/stty.after'
echo 'PLOVAN HAS ENDED'
exec sleep 3600
WRAPPER
  start_command "$cols" "$rows" "bash '$WORK/run.sh'"
}

screen_now() { tm capture-pane -p -t e2e; }

# Row |r| (1-based) of the pane.
screen_row() { screen_now | sed -n "${1}p"; }

send_keys() { tm send-keys -t e2e "$@"; }

# Polls |what| (a shell command) until it succeeds.
wait_until() {
  local what=$1 description=$2
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until eval "$what"; do
    [ $SECONDS -lt $deadline ] || fail "timed out waiting for $description"
    sleep 0.05
  done
}

wait_for_text() {
  # shellcheck disable=SC2034 # read by the condition
  wanted_text=$1
  wait_until 'screen_now | grep -qF -- "$wanted_text"' "the text '$1'"
}

# Waits until the whole pane equals |file|; on a timeout shows the difference.
wait_for_screen() {
  local file=$1
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until screen_now | cmp -s - "$file"; do
    if [ $SECONDS -ge $deadline ]; then
      echo "--- difference to $file:" >&2
      screen_now | diff "$file" - >&2 || true
      fail "the pane never showed $(basename "$file")"
    fi
    sleep 0.05
  done
}

wait_for_pid() { wait_until '[ -s "$WORK/pid" ]' "plovan to start"; }

# Waits for plovan to end and checks its exit status.
expect_exit_status() {
  local want=$1
  wait_until '[ -e "$WORK/status" ]' "plovan to end"
  local got
  got=$(cat "$WORK/status")
  [ "$got" = "$want" ] || fail "exit status $got, expected $want"
}

# After plovan ended: the terminal modes are those it found, the alternate
# screen is left, and the shell's own output shows again.
expect_terminal_restored() {
  wait_for_text 'PLOVAN HAS ENDED'
  cmp -s "$WORK/stty.before" "$WORK/stty.after" ||
    fail "terminal modes not restored: $(cat "$WORK/stty.before") became $(cat "$WORK/stty.after")"
  [ "$(tm display-message -p -t e2e '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
}

# The cursor of the pane as column,row (1-based).
cursor_at() {
  local xy
  xy=$(tm display-message -p -t e2e '#{cursor_x} #{cursor_y}')
  echo "$((${xy% *} + 1)),$((${xy#* } + 1))"
}

# Bytes plovan has read so far (its keys, once the start-up files are read).
bytes_read() { awk '/^rchar:/ {print $2}' "/proc/$(cat "$WORK/pid")/io" 2>/dev/null; }

# The one-letter state of plovan's process (S while it waits), or nothing
# once it has ended.
process_state() {
  local stat
  stat=$(cat "/proc/$(cat "$WORK/pid")/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  echo "${stat%% *}"
}

# Sends |key| and waits until plovan has read it and waits again; fails if
# the key ended the program.
send_key_and_expect_wait() {
  wait_for_pid
  # shellcheck disable=SC2034 # read by the condition
  key_before=$(bytes_read)
  send_keys "$1"
  wait_until '[ "$(bytes_read)" != "$key_before" ]' "plovan to read the key $1"
  wait_until 'case "$(process_state)" in S | "" | Z | X) true ;; *) false ;; esac' \
    "plovan to wait again after $1"
  # Still there: a job's end may hold it in a disk wait (D) a moment longer.
  case "$(process_state)" in "" | Z | X) fail "the key $1 ended the program" ;; esac
}

# Copies the demo station into the scratch station, without WP files.
use_demo_station() {
  cp -R "$E2E_DIR/../../examples/station/." "$STATION/"
  rm -f "$STATION"/WP/*.WP
}

# The WP files of the station equal, name for name and byte for byte, those
# under |dir|.
expect_wp_files() {
  local dir=$1
  local got want
  got=$(cd "$STATION/WP" && { ls -- *.WP 2>/dev/null || true; })
  want=$(cd "$dir" && ls -- *.WP)
  [ "$got" = "$want" ] || fail "WP files ${got//$'\n'/ }, expected ${want//$'\n'/ }"
  local name
  for name in $want; do
    cmp "$dir/$name" "$STATION/WP/$name" >&2 || fail "WP\\$name differs from $dir/$name"
  done
}

# Sends |key|, which starts a run from the menu, and waits until the run has
# ended and the menu (of a station like menu_e2e's) waits for its next choice.
run_to_menu() {
  send_key_and_expect_wait "$1"
  wait_for_screen "$EXPECTED/menu.txt"
}
