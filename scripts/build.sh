#!/usr/bin/env bash
# Configures and builds into build/ (or the directory given as $BUILD_DIR) after installing what is
# missing; $BUILD_TARGETS, when set, names the only targets to build (all of them otherwise), and
# $JOBS the number of compile jobs (one per processor otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "build.sh: JOBS must be a whole number above 0, not '$jobs'" >&2
  exit 2
fi
./scripts/install-deps.sh
dir="${BUILD_DIR:-build}"
# ccache, when installed, shares objects between checkouts of the tree (paths taken relative to it).
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j"$jobs" "${targets[@]}"
