#!/usr/bin/env bash
# Remakes the README's pictures in docs/pictures/ from batch runs of the example canals: the
# spectrum of QAM16SPE with its mask, the eye diagram of QPSKEYE, the constellation of QAM16CON.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${NO_BUILD:-}" = 1 ] || ./scripts/build.sh
root=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r share/. "$work"/
cp build/share/CONTENTS "$work"/
mkdir -p docs/pictures
picture() {  # canal, picture name, plot options
  local canal=$1 name=$2
  shift 2
  (cd "$work" && "$root/build/telvanor" --run "$canal" --png-dir "$canal" "$@" >/dev/null)
  cp "$work/$canal/POS06.png" "docs/pictures/$name.png"
}
picture QAM16SPE spectrum-mask --smoothing 1 --template QAM16MSK
picture QPSKEYE eye-diagram
picture QAM16CON constellation --point-size 3
