# Shared by the cluster tests (sourced): a working directory prepared from share/, the sweep they
# spread, and the check of what they gathered against the table --sweep makes in one machine.
# Needs $telvanor (the binary), $source (the source tree) and $scratch (a scratch folder).

# The sweep: a grid of five C/N values by two noise settings, ten runs.
sweep_args=(--sweep QAM16 --vary 3,1=10:20:2.5 --vary 3,3=YES,NO --result 5,5 --result 5,7)

prepare_workdir() {
  work="$scratch/work"
  mkdir -p "$work"
  cp -r "$source/share/." "$work/"
  (cd "$work" && "$telvanor" "${sweep_args[@]}" --out "$scratch/direct.csv" --jobs 2)
}

# check_gathered ROWS: the table gathered from ROWS is the one --sweep made; then, with one row
# taken away, the gathering must fail and name that run (a missing row is never passed over).
check_gathered() {
  local rows="$1"
  (cd "$work" && "$telvanor" "${sweep_args[@]}" --gather --row-dir "$rows" --out "$scratch/gathered.csv")
  if ! cmp -s "$scratch/gathered.csv" "$scratch/direct.csv"; then
    echo "the gathered table differs from the table of --sweep:" >&2
    diff "$scratch/gathered.csv" "$scratch/direct.csv" >&2 || true
    return 1
  fi
  mkdir -p "$scratch/fewer"
  cp "$rows"/RUN*.CSV "$scratch/fewer/"
  rm "$scratch/fewer/RUN000003.CSV"
  local status=0
  (cd "$work" && "$telvanor" "${sweep_args[@]}" --gather --row-dir "$scratch/fewer" --out "$scratch/fewer.csv") \
    2>"$scratch/fewer.err" || status=$?
  if [ "$status" -ne 1 ] || ! grep -q "run 3 ended" "$scratch/fewer.err"; then
    echo "a gathering with row 3 missing did not fail (status $status)" >&2
    return 1
  fi
}
