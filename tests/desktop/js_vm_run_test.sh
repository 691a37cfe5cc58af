#!/usr/bin/env bash
# WebAssembly, workers and sub-packages in game packages run by `./vantri run` against the
# build in $1. Each package ends by asking to exit with its results, printed on stdout.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1  # the checks read the log
. "$top/tests/support/common/temp_dir.sh" js-vm-run
cp -r "$top/tests/desktop/packages/wasm" "$top/tests/desktop/packages/worker" \
  "$top/tests/desktop/packages/subpackages" "$work/"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

run() {
  local name="$1"; shift
  "$top/vantri" run "$work/$name" --seconds 30 "$@" >"$work/$name.out" 2>"$work/$name.err"
  local got=$?
  [ "$got" = 0 ] || { fail "$name: exit status $got"; sed 's/^/  | /' "$work/$name.err" >&2; }
}
says() {
  local got; got="$(cat "$work/$1.out")"
  [ "$got" = "$2" ] || { fail "$1: stdout '$got', expected '$2'"; sed 's/^/  | /' "$work/$1.err" >&2; }
}

# (module (import "env" "f" (func (result i32))) (func (export "run") (result i32) call 0 i32.const 1 i32.add))
mkdir -p "$work/wasm/mod"
printf '\x00asm\x01\x00\x00\x00\x01\x05\x01\x60\x00\x01\x7f\x02\x09\x01\x03env\x01f\x00\x00\x03\x02\x01\x00\x07\x07\x01\x03run\x00\x01\x0a\x09\x01\x07\x00\x10\x00\x41\x01\x6a\x0b' \
  >"$work/wasm/mod/add.wasm"
run wasm
says wasm "undefined,undefined 42 warns:3"

run worker
says worker "Illegal Constructor | undefined,undefined | true | hello from a worker,1:one,2:two,3:lone arrived as posted,hello from a worker,1:again"

echo '{"subpackages": ["stage"]}' >"$work/detail.json"
run subpackages --option _rt_game_env_app_detail_path="$work/detail.json"
says subpackages "stage:true:load subpackage success nowhere:false:loadSubpackage:fail module not found | stage ran"
exit $((failures > 0))
