#!/usr/bin/env bash
# Configures and builds into build/ (or the directory given as $BUILD_DIR) after installing what is
# missing; $BUILD_TARGETS, when set, names the only targets to build (all of them otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
dir="${BUILD_DIR:-build}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
