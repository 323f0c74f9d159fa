#!/usr/bin/env bash
# scripts/run.sh starts the program in run/: the relative paths given to its path options are made
# to point into the directory the user typed them in, whatever form the option takes; values of
# other options, "-" (standard output), absolute paths and the program's own items stay as given.
# Usage: run_script_paths.sh BINARY SOURCE_DIR
set -u
source_dir=$(realpath "$2")
source "$source_dir/scripts/user-paths.sh"
failures=0
expect() {  # DESCRIPTION EXPECTED... "<=" ARGS...
  local what=$1 expected=() a
  shift
  while [[ $1 != "<=" ]]; do expected+=("$1"); shift; done
  shift
  user_paths /home/me/work "$@"
  if [[ "${user_args[*]@Q}" != "${expected[*]@Q}" ]]; then
    echo "FAIL: $what: got ${user_args[*]@Q}, expected ${expected[*]@Q}"
    failures=$((failures + 1))
  fi
}
expect "each path option" \
  --out /home/me/work/t.csv --results /home/me/work/r.csv --png-dir /home/me/work/p --run-list /home/me/work/l.txt \
  --script /home/me/work/k.txt --screen-log /home/me/work/s.log --row-dir /home/me/work/rows "<=" \
  --out t.csv --results r.csv --png-dir p --run-list l.txt --script k.txt --screen-log s.log --row-dir rows
expect "inline values and sub-folders" --out=/home/me/work/a/t.csv --png-dir=/home/me/work/../p "<=" \
  --out=a/t.csv --png-dir=../p
expect "absolute paths and standard output" --out /tmp/t.csv --results - --quiet --out=- "<=" \
  --out /tmp/t.csv --results - --quiet --out=-
expect "other options' values are left alone" --keys --out --run QPSK --set 1,1=a/b --vary 3,1=1:2:1 "<=" \
  --keys --out --run QPSK --set 1,1=a/b --vary 3,1=1:2:1
expect "the program's own items" --run-list /home/me/work/x 1 2 -- --out y "<=" \
  --run-list x 1 2 -- --out y
expect "a path option at the end" --out "<=" --out
if ((failures)); then exit 1; fi
echo "run.sh paths: all cases hold"
