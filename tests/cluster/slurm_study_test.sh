#!/usr/bin/env bash
# tools/slurm-study on a real cluster, run inside tools/one-node-slurm (4 CPUs): a study of 200
# rounds in 4 shards must print the table of one run of the same batch and write its history,
# whatever its folder's name; a study whose second task fails must leave its merge job
# cancelled, never run, while the OPTIONS reach the tasks; a folder that holds a study is refused.
#
#   tools/one-node-slurm --cpus 4 slurm_study_test.sh PROGRAM SOURCE_DIR
set -euo pipefail

bin=$1
src=$2
fail() { echo "FAILED: $*"; exit 1; }
[ -n "${SLURM_CONF-}" ] || fail "runs inside tools/one-node-slurm"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/rps-slurm-test.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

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
# Submits a study with the given program; its jobs' ids go to $array_job and $merge_job.
submit() {
  local out
  out=$(RPS_ARENA=$1 "$src/tools/slurm-study" "${@:2}") || fail "slurm-study refused: $out"
  echo "$out"
  local ids=($(awk '{ print $NF }' <<< "$out"))
  array_job=${ids[0]}
  merge_job=${ids[1]}
}
submit "$tmp/failing-program" 8 5 4 "$failed" -- --count 5
failed_array=$array_job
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
task=$(scontrol -o show job "${failed_array}_2" | grep -o 'JobState=[A-Z]* \|ExitCode=[0-9:]*' |
  tr -d '\n')
[ "$task" = "JobState=FAILED ExitCode=3:0" ] || fail "the failed task shows '$task'"
wait_job "${failed_array}_1" > /dev/null
[ "$(awk -F, 'NR == 2 { print $3 }' "$failed/shard-1.csv")" = 5 ] ||
  fail "the OPTIONS did not reach the tasks"
echo "a failed task ($task): the merge job $s ($reason);"
echo "  shard-2.out says: $(cat "$failed/shard-2.out")"

# An earlier study's folder is refused, so its table cannot pass for a new one's.
if out=$(RPS_ARENA=$bin "$src/tools/slurm-study" 200 5 4 "$study" 2>&1); then
  fail "a second study went into a full folder: $out"
fi
echo "a folder that holds a study is refused: $out"
echo "passed"
