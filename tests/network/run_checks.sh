# What the network run tests share, sourced after tests/support/common/temp_dir.sh:
#   . "$top/tests/network/run_checks.sh"
#   serve plain "$script" ARGS...   # /usr/bin/python3 SCRIPT $work/plain.port ARGS...; sets $plain_port
#   says NAME "LINES"                # $work/NAME.out holds exactly LINES
#   logs NAME TEXT;  logs_not NAME TEXT   # $work/NAME.err holds TEXT, or does not
#   exit $((failures > 0))
# The servers are killed, and $work removed, when the test ends.
servers=()
trap 'for p in "${servers[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

serve() {
  local name="$1" script="$2"; shift 2
  /usr/bin/python3 "$script" "$work/$name.port" "$@" &
  servers+=($!)
  for _ in $(seq 100); do [ -s "$work/$name.port" ] && break; sleep 0.1; done
  [ -s "$work/$name.port" ] || { echo "FAIL: the $name server did not start" >&2; exit 1; }
  printf -v "${name}_port" '%s' "$(cat "$work/$name.port")"
}
says() {
  if ! diff <(printf '%s\n' "$2") "$work/$1.out" >"$work/$1.diff"; then
    fail "$1: stdout differs (expected < > got)"; sed 's/^/  | /' "$work/$1.diff" >&2
  fi
}
logs() { grep -qF -- "$2" "$work/$1.err" || fail "$1: stderr lacks '$2'"; }
logs_not() { ! grep -qF -- "$2" "$work/$1.err" || fail "$1: stderr has '$2'"; }
