#!/usr/bin/env bash
# Builds and runs the whole test suite twice: in the normal build and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any finding fails the run; between them, the
# cluster tests of the sweeps (GNU parallel, a single-node Slurm); then builds the fuzz targets and
# runs each a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
# The benchmarks are built too (never run here), so that they keep building.
./scripts/install-deps.sh --bench
./scripts/build.sh -DTELVANOR_WERROR=ON -DTELVANOR_BENCH=ON
(cd build && ctest --output-on-failure -j"$(nproc)")
# A sweep spread by GNU parallel and by a scratch Slurm cluster, once, in the normal build only.
./scripts/test-parallel.sh build/telvanor
./scripts/test-slurm.sh build/telvanor
BUILD_DIR=build-asan ./scripts/build.sh -DTELVANOR_SANITIZE=ON -DTELVANOR_WERROR=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
(cd build-asan && ctest --output-on-failure -j"$(nproc)")
./scripts/fuzz-smoke.sh
