#!/usr/bin/env bash
# Builds TELVANOR and starts it in the terminal, in the working directory run/ prepared from share/
# (help files, notice, example canals in STOCK/). Files already in run/ are kept, so settings and
# canals saved by the user survive a rebuild. Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
mkdir -p run
cp -rn share/. run/
cd run
exec ../build/telvanor "$@"
