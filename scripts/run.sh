#!/usr/bin/env bash
# Builds TELVANOR and starts it in the terminal, in the working directory run/ prepared from share/
# (help files, the notice and its index, example canals and tables in STOCK/). Help files and the
# notice are refreshed at every start; canals, tables and settings already in run/ are kept, so what
# the user saved survives a rebuild. Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
mkdir -p run/STOCK
cp -f share/*.HLP share/NOTICE.TXT build/share/CONTENTS run/
cp -rn share/STOCK/. run/STOCK/
cd run
exec ../build/telvanor "$@"
