#!/usr/bin/env bash
# Configures and builds into build/ (or the directory given as $BUILD_DIR) after installing what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
dir="${BUILD_DIR:-build}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
