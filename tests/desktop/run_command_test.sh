#!/usr/bin/env bash
# The README's run command end to end: `./vantri run <package-dir>` against the build in $1.
# Checks exit statuses, the log on stderr and the game's console lines on stdout.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1
. "$top/tests/support/common/temp_dir.sh" run-command
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run NAME EXPECTED_STATUS ARGS...: runs the command, keeps stdout and stderr in $work/NAME.*
run() {
  local name="$1" want="$2"; shift 2
  "$top/vantri" run "$@" >"$work/$name.out" 2>"$work/$name.err"
  local got=$?
  [ "$got" = "$want" ] || { fail "$name: exit status $got, expected $want"; sed 's/^/  | /' "$work/$name.err" >&2; }
}
has() { grep -qF -- "$2" "$work/$1.err" || fail "$1: stderr lacks '$2'"; }

run hello 0 "$top/examples/hello" --seconds 1
has hello "[runGame(GL)] game script started"
has hello "Game state changed from RUNNING to PLAYING."
has hello "[vantri run] state UNAVAILABLE"
grep -qx "hello: loaded after [0-9]* ms" "$work/hello.out" \
  || fail "hello: stdout lacks the game's console line: $(cat "$work/hello.out")"
grep -qE " E jswrapper" "$work/hello.err" && fail "hello: script errors"

# A launch option from the command line: the timing log.
run timing 0 "$top/examples/hello" --seconds 0.5 --option _rt_game_env_enable_timing_log=true
has timing "[runGame(GL)] runScript: game.js"

# A required option emptied: the game fails to start.
run nostart 1 "$top/examples/hello" --seconds 5 --option _rt_game_env_core_assets_dir=
has nostart "Invalid game env parameter: '_rt_game_env_core_assets_dir'."
has nostart "fail to execute create"

# Not a package, and a bad command line.
mkdir -p "$work/empty"
run empty 2 "$work/empty" --seconds 1
has empty "holds no game.js"
run usage 2 --seconds
exit $((failures > 0))
