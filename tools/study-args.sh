# What tools/slurm-study and tools/parallel-study share, sourced by both: reading the study's
# arguments "N SEED M DIR [-- OPTIONS...]", finding the program, and making the study's folder.
# Every mistake is one line on stderr and exit status 2, before anything is started.

study_die() { echo "$study_tool: $*" >&2; exit 2; }

# Sets n, seed, m, dir and options (an array) from the arguments.
study_read_args() {
  [ $# -ge 4 ] || study_die "usage: $study_tool N SEED M DIR [-- OPTIONS...]"
  n=$1 seed=$2 m=$3 dir=$4
  shift 4
  if [ $# -gt 0 ]; then
    [ "$1" = "--" ] || study_die "the program's options come after --, not '$1'"
    shift
  fi
  options=("$@")
  local o
  for o in "${options[@]}"; do
    case $o in
      --batch | --batch=* | --seed | --seed=* | --shard | --shard=* | --jobs | --jobs=* | \
        --history | --history=* | --merge | --merge=* | --batch-part | --batch-part=*)
        study_die "'$o' is set by the study itself; OPTIONS are the rounds' settings" ;;
    esac
  done
  # Whole numbers of at most 9 digits, read in base 10 whatever their leading zeros.
  whole_in() { [[ $1 =~ ^[0-9]{1,9}$ ]] && ((10#$1 >= $2 && 10#$1 <= $3)); }
  whole_in "$n" 1 100000000 ||
    study_die "N must be a number of rounds from 1 to 100,000,000, not '$n'"
  n=$((10#$n))
  whole_in "$m" 1 "$((n < 1000000 ? n : 1000000))" ||
    study_die "M must be a number of shards from 1 to N (and at most 1,000,000), not '$m'"
  m=$((10#$m))
  [[ $seed =~ ^[0-9]+$ ]] || study_die "SEED must be a whole number, not '$seed'"
  seed=${seed#"${seed%%[!0]*}"}
  seed=${seed:-0}
  { [ ${#seed} -lt 20 ] || { [ ${#seed} -eq 20 ] && [[ ! $seed > 18446744073709551615 ]]; }; } ||
    study_die "SEED must be a whole number from 0 to 18,446,744,073,709,551,615, not '$seed'"
  [ -n "$dir" ] || study_die "DIR must be a folder name, not an empty text"
}

# Sets bin to the program's absolute path: $RPS_ARENA, else rps-arena on PATH.
study_find_program() {
  bin=${RPS_ARENA:-$(command -v rps-arena || true)}
  [ -n "$bin" ] || study_die "no rps-arena on PATH: set RPS_ARENA to the program's path"
  [ -f "$bin" ] && [ -x "$bin" ] || study_die "'$bin' is not an executable program"
  bin=$(cd -- "$(dirname -- "$bin")" && pwd -P)/$(basename -- "$bin")
}

# Makes the study's folder and sets dir to its absolute path. A folder of an earlier study is
# left as it is, so that its table cannot pass for this one's.
study_make_folder() {
  mkdir -p -- "$dir" || study_die "cannot make the folder '$dir'"
  dir=$(cd -- "$dir" && pwd -P)
  local old
  shopt -s nullglob
  old=("$dir"/shard-* "$dir"/table.tx[t] "$dir"/merged.cs[v] "$dir"/merge.ou[t])
  shopt -u nullglob
  [ ${#old[@]} -eq 0 ] ||
    study_die "'$dir' already holds a study ('${old[0]##*/}'): give a new folder"
}
