#!/usr/bin/env bash
# Smoke test of the terminal front end: starts the binary in a detached tmux session (100x30,
# xterm-256color, UTF-8), drives it with keys, checks the screen text (also when too small), F12,
# ends it cleanly and by signals and checks that the terminal is restored each time (canonical
# mode and echo back on, no alternate screen left); a terminal without colours shows the selected
# choice in reverse video, --open starts with a canal loaded, an unknown TERM is driven as a close one with a warning, a terminal
# without cursor addressing is refused.
# Usage: tmux_smoke.sh BINARY SOURCE_DIR
set -u
binary=$(realpath "$1")
source_dir=$(realpath "$2")
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed"
  exit 0
fi

work=$(mktemp -d)
socket="telvanor-smoke-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$source_dir/share/." "$work/"

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  tm capture-pane -p -t smoke 2>/dev/null
  exit 1
}
screen() { tm capture-pane -p -t smoke; }
# Waits up to 10 s for the screen to contain the fixed string $1 (with $2 = -x: a whole line
# matching the extended regular expression $1).
wait_for() {
  local how=${2:--F}
  for _ in $(seq 100); do
    screen | grep -q "$how" -- "$1" && return 0
    sleep 0.1
  done
  fail "\"$1\" never appeared"
}

# Ends the program through Ctrl-C, the break box's "d" and the quit help page, then waits for the
# shell's line "$1=status".
quit_by_break_menu() {
  tm send-keys -t smoke C-c
  wait_for "Return to DOS (d) or to beginning of session (b)"
  tm send-keys -t smoke d
  wait_for "Other key"
  tm send-keys -t smoke x
  wait_for "$1=[0-9]+" -xE
}

tm new-session -d -s smoke -x 100 -y 30 \
  "cd '$work' && env -i PATH='$PATH' HOME='$work' TERM=xterm-256color LANG=C.UTF-8 HISTFILE=/dev/null bash --norc --noprofile" ||
  fail "cannot start tmux"
tm send-keys -t smoke "PS1='$ '; '$binary'; echo EXIT=\$?" Enter

wait_for "Screen #0"
# The 80x25 screen is centred: the frame starts (100 - 80) / 2 + 4 columns in, drawn with box lines.
screen | grep -q "^              ╔═*═ Screen #0 ═" || fail "screen #0 not centred or box lines not shown"
[ "$(tm display -p -t smoke '#{alternate_on}')" = 1 ] || fail "the program does not use the alternate screen"

# A terminal smaller than 80x25 shows a message instead of the screen, and the screen comes back
# when it is enlarged.
tm resize-window -t smoke -x 79 -y 30
wait_for "TELVANOR needs at least 80 x 25: please enlarge it."
tm resize-window -t smoke -x 100 -y 30
wait_for "Screen #0"

# F12 writes the screen as a PNG file and names it on the bottom row.
tm send-keys -t smoke F12
wait_for "Screen written to $work/SCREEN01.PNG"
[ "$(head -c 8 "$work/SCREEN01.PNG" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "SCREEN01.PNG is no PNG file"

tm send-keys -t smoke " "
wait_for "Screen # 1: General."
# Ctrl-C reaches the program (raw mode): the break box, then "d" ends through the quit help.
quit_by_break_menu EXIT
screen | grep -qx "EXIT=0" || fail "exit status is not 0"

tm send-keys -t smoke "stty -a | tr ' ;' '\n\n' | grep -x -e icanon -e echo | tr '\n' ' '; echo STTY-DONE" Enter
wait_for "(icanon )?(echo )?STTY-DONE" -xE
screen | grep -q "^icanon echo STTY-DONE" || fail "terminal modes not restored"
[ "$(tm display -p -t smoke '#{alternate_on}')" = 0 ] || fail "alternate screen left on"
[ "$(tm display -p -t smoke '#{cursor_flag}')" = 1 ] || fail "cursor left hidden"

# Ended by a signal (SIGTERM, SIGHUP, a crash, SIGQUIT): the terminal is restored each time and
# the status is 128 + the signal. After the crash the previous handler has its say: in a sanitizer
# build the sanitizer reports it and picks the status, so any failure status is right there.
crash_status=139
grep -qa __asan_init "$binary" && crash_status=any
shell_pid=$(tm display -p -t smoke '#{pane_pid}')
for sig in TERM:143 HUP:129 SEGV:$crash_status QUIT:131; do
  tm send-keys -t smoke "clear; '$binary'; echo STATUS=\$?" Enter
  wait_for "Screen #0"
  program_pid=$(ps -o pid= --ppid "$shell_pid" | tr -d ' ')
  [ -n "$program_pid" ] || fail "program process not found"
  kill -"${sig%:*}" "$program_pid"
  wait_for "STATUS=[0-9]+" -xE
  if [ "${sig#*:}" = any ]; then
    screen | grep -qxE "STATUS=[1-9][0-9]*" || fail "status after SIG${sig%:*} is not a failure"
  else
    screen | grep -qx "STATUS=${sig#*:}" || fail "status after SIG${sig%:*} is not ${sig#*:}"
  fi
  [ "$(tm display -p -t smoke '#{alternate_on}')" = 0 ] || fail "alternate screen left on after SIG${sig%:*}"
  [ "$(tm display -p -t smoke '#{cursor_flag}')" = 1 ] || fail "cursor left hidden after SIG${sig%:*}"
  tm send-keys -t smoke "stty -a | tr ' ;' '\n\n' | grep -x -e icanon -e echo | tr '\n' ' '; echo STTY-$sig" Enter
  wait_for "(icanon )?(echo )?STTY-$sig" -xE
  screen | grep -q "^icanon echo STTY-$sig" || fail "terminal modes not restored after SIG${sig%:*}"
done

# A terminal that cannot place the cursor is refused with a message, its modes untouched.
# A canal edited and not saved is not lost when the program is ended by a signal: it is kept as
# STOCK/RECOVER.CAN before the program ends.
tm send-keys -t smoke "clear; '$binary'; echo STATUS=\$?" Enter
wait_for "Screen #0"
tm send-keys -t smoke " "
wait_for "Screen # 1: General."
tm send-keys -t smoke PPage
wait_for "Library"
tm send-keys -t smoke IC
wait_for "1 +Graphics" -E
program_pid=$(ps -o pid= --ppid "$shell_pid" | tr -d ' ')
kill -TERM "$program_pid"
wait_for "STATUS=[0-9]+" -xE
screen | grep -qx "STATUS=143" || fail "status after SIGTERM with an edited canal is not 143"
grep -q '"Graphics"' "$work/STOCK/RECOVER.CAN" 2>/dev/null || fail "the edited canal was not kept as STOCK/RECOVER.CAN"

# --open starts with a canal loaded: screen #1 names it, and the canal editor shows its modules.
tm send-keys -t smoke "clear; '$binary' --open QPSK; echo STATUS=\$?" Enter
wait_for "Screen #0"
tm send-keys -t smoke " "
wait_for "Screen # 1: General."
screen | grep -q "Canal to be restored (999 : list).* QPSK" || fail "--open QPSK is not the canal to restore"
tm send-keys -t smoke PPage
wait_for "5 +Coherent demodulation" -E
quit_by_break_menu STATUS

# A terminal without colours still shows the selected choice of a field: in reverse video, the
# rest of its row not.
tm send-keys -t smoke "clear; TERM=xterm-mono '$binary'; echo STATUS=\$?" Enter
wait_for "Screen #0"
tm send-keys -t smoke " "
wait_for "Screen # 1: General."
tm send-keys -t smoke Down
reversed_choice() { tm capture-pane -e -p -t smoke | grep "Pause between modules" | grep -q $'Pause between modules  *\e\\[7mYes'; }
for _ in $(seq 100); do reversed_choice && break; sleep 0.1; done
reversed_choice || fail "the selected choice is not shown in reverse video without colours"
tm capture-pane -e -p -t smoke | grep "Pause between modules" | grep -q $'\e\\[7m *Pause' &&
  fail "the label is in reverse video too"
quit_by_break_menu STATUS

# A TERM without a terminfo entry is driven as a close one, with a warning on the screen and,
# once the terminal is given back, on standard error.
tm send-keys -t smoke "clear; TERM=xterm-nosuch '$binary'; echo STATUS=\$?" Enter
wait_for "TERM=xterm-nosuch has no terminfo entry: the terminal is driven as xterm"
wait_for "Screen #0"
quit_by_break_menu STATUS
screen | grep -qx "STATUS=0" || fail "status with an unknown TERM is not 0"
screen | grep -qx "telvanor: TERM=xterm-nosuch has no terminfo entry: the terminal is driven as xterm" ||
  fail "no warning for an unknown TERM after the end"

tm send-keys -t smoke "clear; TERM=dumb '$binary'; echo STATUS=\$?; stty -a | tr ' ;' '\n\n' | grep -x -e icanon -e echo | tr '\n' ' '; echo STTY-DUMB" Enter
wait_for "(icanon )?(echo )?STTY-DUMB" -xE
screen | grep -qx "telvanor: cannot use the terminal (TERM=dumb): it cannot place the cursor" || fail "no message for TERM=dumb"
screen | grep -qx "STATUS=1" || fail "status for TERM=dumb is not 1"
screen | grep -q "^icanon echo STTY-DUMB" || fail "terminal modes changed by TERM=dumb"
echo "PASS"
