#!/usr/bin/env bash
# Remakes the README's pictures in docs/pictures/ from batch runs of the example canals: the
# spectrum of QAM16SPE with its mask, the eye diagram of QPSKEYE, the constellation of QAM16CON,
# each as the PC's screen and as a report figure; and the walk-through's figure comparing the BER
# of QAM16BER with its Butterworth receive filter and with a Tchebycheff one (telvanor-plot).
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
  (cd "$work" && "$root/build/telvanor" --run "$canal" --png-dir "$canal-report" --plot-style report \
    --plot-size 720x480 "$@" >/dev/null)
  cp "$work/$canal-report/POS06.png" "docs/pictures/$name-report.png"
}
picture QAM16SPE spectrum-mask --smoothing 1 --template QAM16MSK
picture QPSKEYE eye-diagram
picture QAM16CON constellation --point-size 3
(cd "$work" && "$root/build/telvanor" --run QAM16BER --png-dir butter >/dev/null &&
  "$root/build/telvanor" --run QAM16BER --set 3,1=TCHEBYCHEFF --set 3,4=10 --set 3,5=0.5 --png-dir tcheby >/dev/null &&
  "$root/build/telvanor-plot" butter/POS05.csv:Butterworth tcheby/POS05.csv:Tchebycheff --yrange 1e-12:1 \
    --title "16QAM link: Butterworth or Tchebycheff receive filter" --size 720x480 -o compare-filters.png)
cp "$work/compare-filters.png" docs/pictures/compare-filters.png
