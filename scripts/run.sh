#!/usr/bin/env bash
# Builds TELVANOR (the program, its curve generator and the notice index, not the tests) and starts it in the
# working directory run/ prepared from share/ (help files, the notice and its index, example
# canals and tables in STOCK/). Help files and the notice are refreshed at every start; canals,
# tables and settings already in run/ are kept, so what the user saved survives a rebuild.
# Arguments are passed to the program (./scripts/run.sh --run QPSK: a batch run); the build
# writes to standard error, so that standard output holds only what the program writes.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TARGETS="telvanor telvanor-curves contents" ./scripts/build.sh >&2
# The window front end exists only when SDL2 was found at configure time.
if cmake --build build --target help 2>/dev/null | grep -q 'telvanor-window'; then
  cmake --build build --target telvanor-window -j"$(nproc)" >&2
fi
mkdir -p run/STOCK
cp -f share/*.HLP share/NOTICE.TXT build/share/CONTENTS run/
cp -rn share/STOCK/. run/STOCK/
cd run
exec ../build/telvanor "$@"
