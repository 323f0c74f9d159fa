#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each a few seconds from its seeds, so that the targets keep building and a fault they find at
# once fails the run. Longer fuzzing is done by hand (fuzz/README.md). $FUZZ_SECONDS: seconds a target.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
dir="${FUZZ_BUILD_DIR:-build-fuzz}"
seconds="${FUZZ_SECONDS:-3}"
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DTELVANOR_FUZZ=ON -DTELVANOR_WERROR=ON "${launcher[@]}" >/dev/null
targets=()
for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
build=()
for t in "${targets[@]}"; do build+=(--target "$t"); done
cmake --build "$dir" -j"$(nproc)" "${build[@]}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
for t in "${targets[@]}"; do
  corpus="$work/$t"
  mkdir -p "$corpus"
  name="${t%_fuzz}"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus/"
  echo "fuzz: $t for ${seconds}s"
  if ! "$dir/$t" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$work/" \
    >"$work/$t.log" 2>&1; then
    tail -40 "$work/$t.log"
    echo "fuzz: $t failed (its input: $(ls "$work"/crash-* "$work"/timeout-* "$work"/oom-* 2>/dev/null | head -1))" >&2
    exit 1
  fi
done
echo "fuzz: ${#targets[@]} targets built and run"
