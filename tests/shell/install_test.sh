#!/usr/bin/env bash
# The installed program: `cmake --install` of this build into a scratch prefix, then, from a study
# folder of the user's own, `telvanor --init` prepares it and a canal runs there; the help texts
# come from the installed files (one is marked to show it); a folder without STOCK/ is named on
# screen #1; the manual page lists every option --help lists and reads with man.
# Usage: install_test.sh BINARY SOURCE_DIR
set -u
build_dir=$(dirname "$(realpath "$1")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"
for f in bin/telvanor bin/telvanor-curves bin/telvanor-plot share/telvanor/NOTICE.TXT share/telvanor/CONTENTS share/telvanor/SCR00.HLP \
  share/telvanor/STOCK/QPSK.CAN share/man/man1/telvanor.1; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
telvanor="$prefix/bin/telvanor"

# --init prepares a new folder, lists what it wrote, and never overwrites a file.
cd "$work" || exit 1
"$telvanor" --init study >"$work/init.out" 2>&1 || fail "--init: $(cat "$work/init.out")"
grep -q "study/STOCK/QPSK.CAN written" "$work/init.out" || fail "--init does not list QPSK.CAN: $(cat "$work/init.out")"
[ -f study/STOCK/QAM16.CAN ] || fail "--init did not copy QAM16.CAN"
echo "mine" >study/STOCK/QPSK2RAY.CAN
"$telvanor" --init study >"$work/init2.out" 2>&1 || fail "second --init: $(cat "$work/init2.out")"
grep -q "study/STOCK/QPSK2RAY.CAN kept" "$work/init2.out" || fail "second --init does not say the file was kept"
[ "$(cat study/STOCK/QPSK2RAY.CAN)" = "mine" ] || fail "--init overwrote a file of the user's"

# A canal runs from the study folder, with no file of the program's there.
cd study || exit 1
"$telvanor" --run QPSK >run.out 2>run.err || fail "--run QPSK from the study folder: $(cat run.err)"
grep -q "Coherent demodulation" run.out || fail "--run QPSK shows no demodulation screen"

# H on screen #0 shows the installed SCR00.HLP (marked here to tell it from any other copy).
printf '%s\r\n' "INSTALLED HELP MARKER" >>"$prefix/share/telvanor/SCR00.HLP"
"$telvanor" --keys 'H{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}' --screen-log help.log >/dev/null 2>&1
grep -q "INSTALLED HELP MARKER" help.log || fail "H does not show the installed help text"
# N on screen #1 opens the installed notice: its contents page.
"$telvanor" --keys '{ENTER}N' --screen-log notice.log >/dev/null 2>&1
grep -q "not found" notice.log && fail "the notice is not found from the installed files"

# A folder without STOCK/ is named on screen #1 with the command that prepares it.
mkdir "$work/empty" && cd "$work/empty" || exit 1
"$telvanor" --keys '{ENTER}' --screen-log screen1.log >/dev/null 2>&1
grep -q "telvanor --init" screen1.log || fail "screen #1 does not name --init in a folder without STOCK/"

# The manual page: every option of --help in it, and it reads.
man_page="$prefix/share/man/man1/telvanor.1"
for option in $("$telvanor" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$(printf '%s' "$option" | sed 's/-/\\\\-/g')" "$man_page" || fail "option $option is not in the manual page"
done
if command -v man >/dev/null 2>&1; then
  MANWIDTH=80 man -l "$man_page" 2>"$work/man.err" | grep -q -- "--init" || fail "man -l does not read the page: $(cat "$work/man.err")"
fi

# The Python module, when the build made one, is installed with the installed program as its
# sweeps' program, and runs a canal of the study folder.
if ls "$build_dir"/python/telvanor/_core*.so >/dev/null 2>&1; then
  site="$prefix/lib/python3/dist-packages"
  ls "$site"/telvanor/_core*.so >/dev/null 2>&1 || fail "the Python module is not installed in $site"
  got=$(cd "$work/study" && PYTHONPATH="$site" /usr/bin/python3 -c \
    "import telvanor; r = telvanor.run('QPSK'); print(telvanor.program(), r.status, len(r.results))" 2>&1) ||
    fail "the installed Python module: $got"
  [ "$got" = "$prefix/bin/telvanor 0 7" ] || fail "the installed Python module gives: $got"
fi

# --version names the version and a commit.
"$telvanor" --version | grep -Eq '^telvanor [0-9]+\.[0-9]+\.[0-9]+ \(commit [0-9a-f]+(-modified)?|unknown\)$' ||
  fail "--version: $("$telvanor" --version)"
echo "PASS"
