#!/usr/bin/env bash
# The runtime object, require, feature switches, timers and plug-ins in game packages run by
# `./vantri run` against the build in $1. Each package ends by asking to exit with its results
# as the reason, which the run command prints on stdout.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
packages="$top/tests/desktop/packages"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1  # the checks read the log
. "$top/tests/support/common/temp_dir.sh" rt-bindings-run
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run NAME PACKAGE ARGS...: runs a package; it must end by asking to exit (status 0), well
# before the time budget.
run() {
  local name="$1" package="$2"; shift 2
  "$top/vantri" run "$packages/$package" --seconds 30 "$@" >"$work/$name.out" 2>"$work/$name.err"
  local got=$?
  [ "$got" = 0 ] || { fail "$name: exit status $got"; sed 's/^/  | /' "$work/$name.err" >&2; }
  grep -qF "[vantri run] state UNAVAILABLE" "$work/$name.err" || fail "$name: the game did not end"
}
says() {
  local got; got="$(cat "$work/$1.out")"
  [ "$got" = "$2" ] || { fail "$1: stdout '$got', expected '$2'"; sed 's/^/  | /' "$work/$1.err" >&2; }
}
logs() { grep -qF -- "$2" "$work/$1.err" || fail "$1: stderr lacks '$2'"; }

run runtime runtime
says runtime "same:true launch:undefined env:rt-user:/,rt-temp:/ sync:desktop,1,window 1280x720,screen 1280x720\
 before:none async:desktop"
logs runtime "_jsb_runtime_query_exit_application arguments type invalid, string expected"

# The system information gives the view's size (--size) in the game's units, its pixels over
# the pixel ratio.
run launch runtime --option _rt_game_env_launch_option='{"query":"a=1"}' --option _rt_game_env_surface_pixel_ratio=3 \
  --size 960x541
says launch 'same:true launch:{"query":"a=1"} env:rt-user:/,rt-temp:/ sync:desktop,3,window 320x180,screen 320x180'\
' before:none async:desktop'

run require require
says require "42 42 runs:2 undefined undefined undefined undefined undefined undefined"
logs require "required script failed"
logs require "require path is empty!"
logs require "Failed to execute 'window.require': Value is not of type 'string'."
logs require "Failed to execute 'window.require': Least 1 arguments required, but only 0 present."
logs require "Can't find file lib/missing.js"

run features features
says features "1 10 -1 false 1 true 0 true false 1 -1 false false 1 readback:ok"
logs features "Failed to execute 'setFeature': Value 'network.download' is invalid of argument 'key'."
logs features "Failed to execute 'setFeature': Value 'canvas.webgl' is invalid of argument 'key'."
logs features "Failed to execute 'setFeature': Value '-1' is invalid of argument 'value'."

run timers timers
says timers "early12,interval3,late ticks:3 now:true"
logs timers "timer callback failed"

run plugins plugins --option _rt_game_env_plugin_root_dir="$packages/plugins-root"
says plugins "local-main local-helper shared-entry undefined undefined"
logs plugins "Failed to execute 'window.requirePlugin': broken, plugin has not registered"
logs plugins "Failed to execute 'window.requirePlugin': nobody, plugin has not registered"
exit $((failures > 0))
