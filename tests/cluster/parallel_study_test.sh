#!/usr/bin/env bash
# tools/parallel-study over two hosts, this machine (':') and one reached through an ssh that
# runs the command here through a shell, as a remote login does: the table must be one run's,
# whatever the folder's name; a failing shard must stop the merge.
#
#   parallel_study_test.sh PROGRAM SOURCE_DIR
set -euo pipefail

bin=$1
src=$2
if ! command -v parallel > /dev/null; then
  echo "SKIPPED: no GNU parallel here (./check installs it)"
  exit 77
fi
fail() { echo "FAILED: $*"; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/rps-parallel-test.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
# The remote side of ssh gets one text, which the login shell reads; a login sets SHELL, which
# parallel's worker on the host starts the job with (the caller's may be unset, as under CI).
cat > "$tmp/ssh" << 'EOF2'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do case $1 in -l | -o | -p) shift 2 ;; -*) shift ;; *) break ;; esac; done
shift
[ "${1-}" = "--" ] && shift
SHELL=/bin/bash exec bash -c "$*"
EOF2
chmod +x "$tmp/ssh"
export PARALLEL="--ssh $tmp/ssh -S 2/far-host,2/:"

study="$tmp/study \"quoted\" 'n' \$x %a *"
out=$(RPS_ARENA=$bin "$src/tools/parallel-study" 40 5 4 "$study" -- --count 5) ||
  fail "parallel-study failed: $out"
"$bin" --batch 40 --seed 5 --count 5 --history "$tmp/one.csv" > "$tmp/one.txt"
diff <(tail -n +2 "$tmp/one.txt") <(tail -n +2 <<< "$out") ||
  fail "the table differs from one run's"
cmp "$tmp/one.csv" "$study/merged.csv" || fail "merged.csv differs from one run's history"
cut -f2 "$study/parallel.log" | grep -qx far-host || fail "no shard ran on the far host"
echo "$out"

cat > "$tmp/failing-program" << EOF2
#!/bin/sh
case " \$* " in *" --shard 3/4 "*) echo "shard 3 cannot run here" >&2; exit 3 ;; esac
exec "$bin" "\$@"
EOF2
chmod +x "$tmp/failing-program"
if out=$(RPS_ARENA=$tmp/failing-program "$src/tools/parallel-study" 40 5 4 "$tmp/failed" 2>&1); then
  fail "a study with a failed shard ended well: $out"
fi
[ ! -e "$tmp/failed/table.txt" ] && [ ! -e "$tmp/failed/merged.csv" ] ||
  fail "a study with a failed shard was merged"
grep -q "shard 3 cannot run here" "$tmp/failed/shard-3.out.err" ||
  fail "shard-3.out.err does not say why"
echo "a failed shard stops the study: $(tail -n 1 <<< "$out")"

# A host whose login leaves SHELL unset runs nothing, and parallel reports the job as ended well.
sed 's/^SHELL=[^ ]* exec/unset SHELL; exec/' "$tmp/ssh" > "$tmp/ssh-no-shell"
chmod +x "$tmp/ssh-no-shell"
if out=$(PARALLEL="--ssh $tmp/ssh-no-shell -S 2/far-host" RPS_ARENA=$bin \
  "$src/tools/parallel-study" 8 5 2 "$tmp/no-shell" 2>&1); then
  fail "a study whose shards ran nothing ended well: $out"
fi
[ ! -e "$tmp/no-shell/table.txt" ] || fail "a study whose shards ran nothing was merged"
grep -q "ended without writing" <<< "$out" || fail "no word of the shard that ran nothing: $out"
echo "a host without SHELL fails the study: $(tail -n 1 <<< "$out")"
echo "passed"
