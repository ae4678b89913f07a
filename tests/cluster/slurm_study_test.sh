#!/usr/bin/env bash
# A real one-node Slurm cluster for tools/slurm-study: munged, slurmctld and slurmd for this
# machine alone, with their key, state, spool and logs in a temporary folder and free ports.
# A study of 200 rounds in 4 shards must print the table of one run of the same batch and write
# its history; a study whose second task fails must leave its merge job cancelled, never run.
# Everything started here is stopped by its process id on the way out, whatever happened.
#
#   slurm_study_test.sh PROGRAM SOURCE_DIR
#
# Exits 77 (skipped) where a cluster cannot start here: not root, Slurm or munge missing, a
# port taken.
set -euo pipefail

bin=$1
src=$2
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "slurmd runs jobs as their users, which needs root"
for c in munged mungekey slurmctld slurmd sbatch scontrol squeue sinfo scancel python3 setpriv; do
  command -v "$c" > /dev/null || skip "no $c here (./check installs slurm-wlm and munge)"
done

# munged wants every folder up to its socket searchable by all and writable by none but root.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/rps-slurm-test.XXXXXX")
chmod 711 "$tmp"
mkdir -m 711 "$tmp/munge"
mkdir "$tmp/state" "$tmp/spool" "$tmp/log"
pids=()
jobs_started=()

# The processes of this cluster's jobs, their step daemons included: all carry its SLURM_CONF
# (the step daemons have slurmd's environment, the jobs the submitter's). The daemons' own
# helpers, such as slurmctld's script runner, end with them.
job_processes() {
  local p parent
  for p in /proc/[0-9]*; do
    p=${p#/proc/}
    grep -qszxF "SLURM_CONF=$tmp/slurm.conf" "/proc/$p/environ" || continue
    parent=$(awk '/^PPid:/ { print $2 }' "/proc/$p/status" 2> /dev/null)
    [[ " ${pids[*]} " == *" $p "* || " ${pids[*]} " == *" $parent "* ]] || echo "$p"
  done
}

cleanup() {
  local status=$?
  set +e
  [ ${#jobs_started[@]} -gt 0 ] && scancel "${jobs_started[@]}" 2> /dev/null
  local left
  for _ in $(seq 50); do
    left=$(job_processes)
    [ -z "$left" ] && break
    sleep 0.2
  done
  local i pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2> /dev/null; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
  done
  for pid in $(job_processes); do kill -KILL "$pid" 2> /dev/null; done
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    for f in "$tmp"/log/*; do echo "--- ${f##*/}"; tail -n 15 "$f"; done
  fi
  rm -rf "$tmp"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Each daemon runs in the foreground as our child, so $! is its process id; it also ends if
# this script is killed outright.
start() {
  local log=$1
  shift
  setpriv --pdeathsig TERM "$@" > "$tmp/log/$log" 2>&1 &
  pids+=($!)
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
ctld_port=$(free_port)
node_port=$(free_port)
[ "$ctld_port" != "$node_port" ] || node_port=$(free_port)

mungekey -c -k "$tmp/munge/key" > /dev/null
chmod 400 "$tmp/munge/key"
start munged.out munged -F -S "$tmp/munge/socket" --key-file="$tmp/munge/key" \
  --log-file="$tmp/log/munged.log" --pid-file="$tmp/munge/pid" --seed-file="$tmp/munge/seed"

host=$(hostname -s)
cat > "$tmp/slurm.conf" << EOF
ClusterName=rps-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
AuthType=auth/munge
AuthInfo=socket=$tmp/munge/socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/log/slurmctld.log
SlurmdLogFile=$tmp/log/slurmd.log
MailProg=/bin/true
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
NodeName=rps-node NodeAddr=127.0.0.1 NodeHostname=$host CPUs=4 State=UNKNOWN
PartitionName=study Nodes=rps-node Default=YES MaxTime=10 State=UP
EOF
export SLURM_CONF=$tmp/slurm.conf
for _ in $(seq 50); do [ -S "$tmp/munge/socket" ] && break; sleep 0.1; done
[ -S "$tmp/munge/socket" ] || fail "munged did not start: $(tail -n 3 "$tmp/log/munged.out")"
start slurmctld.out slurmctld -D -c -f "$tmp/slurm.conf"
start slurmd.out slurmd -D -N rps-node -f "$tmp/slurm.conf"

state=
for _ in $(seq 150); do
  state=$(sinfo -h -n rps-node -o %t 2> /dev/null || true)
  [ "$state" = idle ] && break
  for i in 1 2; do
    kill -0 "${pids[i]}" 2> /dev/null && continue
    grep -q "Address already in use" "$tmp"/log/slurm*.log 2> /dev/null &&
      skip "a port the cluster was given was taken meanwhile"
    fail "a slurm daemon ended at start"
  done
  sleep 0.2
done
[ "$state" = idle ] || fail "the node did not come up (state '$state')"
echo "one-node cluster up: slurmctld on port $ctld_port, slurmd on port $node_port"

# The second shard of this study fails, as a broken node or a full disk would make it.
cat > "$tmp/failing-program" << EOF
#!/bin/sh
case " \$* " in *" --shard 2/4 "*) echo "shard 2 cannot run here" >&2; exit 3 ;; esac
exec "$bin" "\$@"
EOF
chmod +x "$tmp/failing-program"

# The real study goes to a folder whose name the shell and sbatch would both misread.
study="$tmp/study \"quoted\" 'n' \$x %a %j *"
failed=$tmp/failed
# Submits a study with the given program; its merge job's id goes to $merge_job.
submit() {
  local out
  out=$(RPS_ARENA=$1 "$src/tools/slurm-study" "${@:2}") || fail "slurm-study refused: $out"
  echo "$out"
  local ids=($(awk '{ print $NF }' <<< "$out"))
  jobs_started+=("${ids[@]}")
  merge_job=${ids[1]}
}
submit "$tmp/failing-program" 8 5 4 "$failed"
failed_merge=$merge_job
submit "$bin" 200 5 4 "$study"
study_merge=$merge_job

"$bin" --batch 200 --seed 5 --history "$tmp/one.csv" > "$tmp/one.txt" 2> /dev/null

# Polls a job until it has left the queue's live states; prints its last state.
job_state() { scontrol -o show job "$1" | grep -o 'JobState=[A-Z_]*' | cut -d= -f2; }
wait_job() {
  local s=
  for _ in $(seq 900); do
    s=$(job_state "$1")
    case $s in PENDING | CONFIGURING | RUNNING | COMPLETING) sleep 0.2 ;; *) break ;; esac
  done
  echo "$s"
}

s=$(wait_job "$study_merge")
[ "$s" = COMPLETED ] || fail "the merge job ended $s: $(cat "$study/merge.out" 2> /dev/null)"
diff <(tail -n +2 "$tmp/one.txt") <(tail -n +2 "$study/table.txt") ||
  fail "the cluster's table differs from one run's"
cmp "$tmp/one.csv" "$study/merged.csv" || fail "merged.csv differs from one run's history"
echo "the study's table, as one run of --batch 200 --seed 5 prints it:"
cat "$study/table.txt"

s=$(wait_job "$failed_merge")
reason=$(scontrol -o show job "$failed_merge" | grep -o 'Reason=[A-Za-z]*' || true)
[ "$s" = CANCELLED ] || fail "the merge after a failed task ended $s, not CANCELLED"
[ ! -e "$failed/table.txt" ] && [ ! -e "$failed/merged.csv" ] ||
  fail "a merge after a failed task wrote its files"
grep -q "shard 2 cannot run here" "$failed/shard-2.out" ||
  fail "the failed task's output file does not say why"
echo "a failed task: the merge job $s ($reason), shard-2.out says: $(cat "$failed/shard-2.out")"

# An earlier study's folder is refused, so its table cannot pass for a new one's.
if out=$(RPS_ARENA=$bin "$src/tools/slurm-study" 200 5 4 "$study" 2>&1); then
  fail "a second study went into a full folder: $out"
fi
echo "a folder that holds a study is refused: $out"
echo "passed"
