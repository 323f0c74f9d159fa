#!/usr/bin/env bash
# Builds TELVANOR (the program, its window program when SDL2 was found, its curve generator and the
# notice index, not the tests) and starts it in the working directory run/ prepared from share/
# (help files, the notice and its index, example canals and tables in STOCK/). Help files and the
# notice are refreshed at every start; canals, tables and settings already in run/ are kept, so what
# the user saved survives a rebuild.
# Arguments are passed to the program (./scripts/run.sh --run QPSK: a batch run); files and folders
# they name by a relative path (--out, --results, --png-dir, --run-list, --script, --screen-log,
# --row-dir) are taken from the directory the command was typed in. The build writes to standard
# error, so that standard output holds only what the program writes; JOBS=N sets its job count.
set -euo pipefail
user_dir=$PWD
cd "$(dirname "$0")/.."
source scripts/user-paths.sh
user_paths "$user_dir" "$@"
BUILD_TARGETS="telvanor telvanor-curves contents" ./scripts/build.sh >&2
# The window front end exists only when SDL2 was found at configure time.
if cmake --build build --target help 2>/dev/null | grep -q 'telvanor-window'; then
  cmake --build build --target telvanor-window -j"${JOBS:-$(nproc)}" >&2
fi
mkdir -p run/STOCK
cp -f share/*.HLP share/NOTICE.TXT build/share/CONTENTS run/
cp -rn share/STOCK/. run/STOCK/
cd run
exec ../build/telvanor "${user_args[@]}"
