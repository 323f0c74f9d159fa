#!/usr/bin/env bash
# The GNU parallel road of a sweep: its runs printed as command lines, run by parallel (through
# --sshloginfile, with the local machine as the only login), gathered, and compared with the table
# --sweep makes; a gathering with a row missing must fail. Usage: test-parallel.sh [BINARY]
# (default build/telvanor). TELVANOR_TEST_DROP_ROW=K removes row K before the gathering (the test
# then fails, as it must).
set -euo pipefail
source="$(cd "$(dirname "$0")/.." && pwd)"
telvanor="$(realpath "${1:-$source/build/telvanor}")"
command -v parallel >/dev/null || { echo "test-parallel: GNU parallel is not installed (scripts/install-deps.sh)" >&2; exit 1; }
scratch="$(mktemp -d "${TMPDIR:-/tmp}/telvanor-parallel-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
source "$source/scripts/lib/sweep-check.sh"
prepare_workdir
rows="$scratch/rows"
(cd "$work" && "$telvanor" "${sweep_args[@]}" --print-jobs --row-dir "$rows" >"$scratch/jobs.txt")
echo ":" >"$scratch/logins"  # ":" is this machine, without ssh
parallel --will-cite --sshloginfile "$scratch/logins" -j 4 <"$scratch/jobs.txt"
[ -n "${TELVANOR_TEST_DROP_ROW:-}" ] && rm -f "$rows/RUN$(printf %06d "$TELVANOR_TEST_DROP_ROW").CSV"
check_gathered "$rows"
echo "test-parallel: $(wc -l <"$scratch/jobs.txt") runs made by GNU parallel gather into the table of --sweep"
