#!/usr/bin/env bash
# Shaders that would cost the driver's compiler too much, through `./vantri run` against the
# build in $1 (also in sanitized builds): macros that double at every level, a function-like
# macro invoked inside itself and an overlong source each fail to compile with an info log that
# says why, a program with such a shader does not link, and the game goes on to draw. The run has
# a memory limit, so that a regression that hands such a shader to the driver (which grows the
# process to tens of gigabytes) fails the test instead of taking the machine.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
export VANTRI_BUILD_DIR="$build" VANTRI_RUN_NO_BUILD=1
. "$top/tests/support/common/temp_dir.sh" shader-cost-run
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

sanitizers="$(sed -n 's/^SANITIZE:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
case "$sanitizers" in
  *address* | *thread*)
    # The sanitizer reserves terabytes of shadow memory at start, which no address-space or data
    # limit lets through: its own watch on the resident size ends the process instead.
    export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}:hard_rss_limit_mb=2048"
    export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1}:hard_rss_limit_mb=2048"
    limit="" ;;
  *) limit=2097152 ;;  # KiB of data segment (the JVM's heap reservation is not counted)
esac

# The JVM writes its crash report into the working directory: the scratch directory.
cd "$work" || exit 1
(
  [ -z "$limit" ] || ulimit -d "$limit"
  timeout 120 "$top/vantri" run "$top/tests/desktop/packages/shader-cost" --seconds 60 --size 64x64 \
    >"$work/cost.out" 2>"$work/cost.err"
)
status=$?
[ "$status" = 0 ] || { fail "exit status $status"; grep -v '^ ' "$work/cost.err" | tail -20 >&2; }
tokens='ERROR: the shader comes to more than 1048576 tokens once its macros are expanded\n'
expected="shader-cost: doubling (646 bytes) false \"$tokens\" error 0
shader-cost: nested false \"$tokens\" error 0
shader-cost: long false \"ERROR: the shader source of 1048642 bytes is longer than the 1048576 bytes a shader may have\\n\" error 0
shader-cost: link with the refused shader false
shader-cost: plain true \"\" error 0
shader-cost: drawn 0,255,0,255 error 0
shader-cost done"
got="$(cat "$work/cost.out")"
[ "$got" = "$expected" ] || { fail "stdout differs"; diff <(echo "$expected") <(echo "$got") | sed 's/^/  | /' >&2; }

[ "$failures" -eq 0 ] && echo "shader cost run: all passed"
exit $((failures > 0))
