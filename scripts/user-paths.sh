# Sourced by run.sh, which starts the program in run/: the values of the program's options that
# name a file or a folder, given relative to the directory the user typed them in, are made to
# point there still. user_paths DIR ARG... fills the array user_args with the ARGs, each such
# relative value prefixed with DIR/ ("-", standard output, and absolute paths stay as they are).

path_options=(--out --results --png-dir --run-list --script --screen-log --row-dir)
# Options whose value is not a path: skipped whole, so that a value such as "--out" stays a value.
value_options=(--keys --run --set --sweep --sweep-job --vary --result --jobs --run-number --share
  --point-size --smoothing --zoom --template)

in_list() {  # WORD LIST...: true when WORD is one of LIST
  local word=$1 item
  shift
  for item in "$@"; do [[ $item == "$word" ]] && return 0; done
  return 1
}

anchored() {  # DIR VALUE
  if [[ -z $2 || $2 == /* || $2 == - ]]; then printf '%s' "$2"; else printf '%s/%s' "$1" "$2"; fi
}

user_paths() {
  local dir=$1 arg
  shift
  user_args=()
  while (($#)); do
    arg=$1
    shift
    if [[ $arg == -- ]]; then  # the rest are the program's own items
      user_args+=("$arg" "$@")
      return
    fi
    if [[ $arg == --*=* ]] && in_list "${arg%%=*}" "${path_options[@]}"; then
      user_args+=("${arg%%=*}=$(anchored "$dir" "${arg#*=}")")
    elif in_list "$arg" "${path_options[@]}" && (($#)); then
      user_args+=("$arg" "$(anchored "$dir" "$1")")
      shift
    elif in_list "$arg" "${value_options[@]}" && (($#)); then
      user_args+=("$arg" "$1")
      shift
    else
      user_args+=("$arg")
    fi
  done
}
