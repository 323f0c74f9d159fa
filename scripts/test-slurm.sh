#!/usr/bin/env bash
# A sweep on a real Slurm: a single-node cluster (munged, slurmctld and slurmd of Debian's
# slurm-wlm and munge) started in a scratch folder on this machine, the sweep's runs submitted as
# job arrays written by --slurm (MaxArraySize 5 here, so the ten runs make three arrays), waited
# for, gathered and compared with the table --sweep makes; a gathering with a row missing must
# fail. The daemons and the folder go on every way out. Runs as root or as any other user: the
# daemons run as the user who starts the script (SlurmUser and SlurmdUser), nothing needs sudo
# (tried as root and as nobody). Usage: test-slurm.sh [BINARY] (default build/telvanor). TELVANOR_TEST_DROP_ROW=K
# removes row K before the gathering (the test then fails, as it must).
set -euo pipefail
source="$(cd "$(dirname "$0")/.." && pwd)"
telvanor="$(realpath "${1:-$source/build/telvanor}")"
for program in munged slurmctld slurmd sbatch sinfo; do
  command -v "$program" >/dev/null || PATH="$PATH:/usr/sbin"
  command -v "$program" >/dev/null || { echo "test-slurm: $program is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done
scratch="$(mktemp -d "${TMPDIR:-/tmp}/telvanor-slurm-XXXXXX")"
chmod 755 "$scratch"

# Every daemon started here is ended, then the folder goes. The daemons are found by the scratch
# folder on their command lines (no other process names it), so one that had not yet written its
# pid file when the script was stopped is ended too.
stop_cluster() {
  local status=$?
  trap - INT TERM HUP
  local pids
  for _ in $(seq 50); do
    pids="$(pgrep -f -- "$scratch/" || true)"
    [ -z "$pids" ] && break
    kill $pids 2>/dev/null || true
    sleep 0.1
  done
  [ -n "$pids" ] && kill -KILL $pids 2>/dev/null || true
  if [ "$status" -ne 0 ]; then
    for log in "$scratch"/log/*.log; do [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }; done
  fi
  rm -rf "$scratch"
  exit "$status"
}
trap stop_cluster EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

user="$(id -un)"
mkdir -p "$scratch/munge" "$scratch/spool" "$scratch/state" "$scratch/log"
chmod 700 "$scratch/munge"
head -c 1024 /dev/urandom >"$scratch/munge/munge.key"
chmod 400 "$scratch/munge/munge.key"
munged --force --socket="$scratch/munge/socket" --key-file="$scratch/munge/munge.key" \
  --log-file="$scratch/log/munged.log" --pid-file="$scratch/munge/munged.pid" --seed-file="$scratch/munge/seed"
chmod 755 "$scratch/munge"  # the socket's folder must be open to the daemons' clients

# Ports of our own, away from a cluster this machine may belong to.
port=$((20000 + RANDOM % 20000))
node="$(hostname -s)"
cat >"$scratch/slurm.conf" <<CONF
ClusterName=telvanortest
SlurmctldHost=$node(127.0.0.1)
SlurmUser=$user
SlurmdUser=$user
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
AuthInfo=socket=$scratch/munge/socket
CredType=cred/munge
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/log/slurmctld.log
SlurmdLogFile=$scratch/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
MaxArraySize=5
NodeName=$node NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=test Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$scratch/slurm.conf"
slurmctld -f "$SLURM_CONF"
slurmd -f "$SLURM_CONF"
for _ in $(seq 300); do
  [ "$(sinfo -h -o %t 2>/dev/null)" = "idle" ] && break
  sleep 0.1
done
[ "$(sinfo -h -o %t 2>/dev/null)" = "idle" ] || { echo "test-slurm: the node did not come up" >&2; exit 1; }

source "$source/scripts/lib/sweep-check.sh"
prepare_workdir
rows="$scratch/rows"
(cd "$work" && "$telvanor" "${sweep_args[@]}" --print-jobs --row-dir "$rows" --slurm "$scratch/sweep.sbatch" \
  --max-array-size 5 >/dev/null)
scripts=("$scratch"/sweep*.sbatch)
[ "${#scripts[@]}" -eq 3 ] || { echo "test-slurm: 3 job-array scripts expected, ${#scripts[@]} written" >&2; exit 1; }
jobs=()
for script in "${scripts[@]}"; do jobs+=("$(sbatch --parsable "$script")"); done
for _ in $(seq 900); do  # until no task of the arrays is pending or running
  [ -z "$(squeue -h -j "$(IFS=,; echo "${jobs[*]}")" 2>/dev/null)" ] && break
  sleep 0.1
done
[ -z "$(squeue -h -j "$(IFS=,; echo "${jobs[*]}")" 2>/dev/null)" ] || { echo "test-slurm: the arrays did not end" >&2; exit 1; }
[ -n "${TELVANOR_TEST_DROP_ROW:-}" ] && rm -f "$rows/RUN$(printf %06d "$TELVANOR_TEST_DROP_ROW").CSV"
check_gathered "$rows"
echo "test-slurm: 10 runs made as 3 Slurm job arrays gather into the table of --sweep"
