#!/usr/bin/env bash
# Inner audio contexts in a game package run by `./vantri run` against the build in $1, with
# the test's WAV server on 127.0.0.1: the host's player plays a WAV to its end and reports a
# missing one; an empty source fails as a missing file. The package ends by asking to exit with
# its results as the reason.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1
. "$top/tests/support/common/temp_dir.sh" audio-run
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

/usr/bin/python3 "$top/tests/audio/server/wav_server.py" "$work/port" &
server=$!
for _ in $(seq 200); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || { echo "FAIL: the WAV server did not start" >&2; exit 1; }
base="http://127.0.0.1:$(cat "$work/port")"

"$top/vantri" run "$top/tests/desktop/packages/audio" --seconds 30 \
  --option _rt_game_env_launch_option="{\"base\":\"$base\"}" >"$work/out" 2>"$work/err"
got=$?
[ "$got" = 0 ] || { fail "exit status $got"; sed 's/^/  | /' "$work/err" >&2; }
want="options:true canPlay duration:0.6 play ended missing:404:HTTP status 404 empty:1:fail no such file or directory"
[ "$(cat "$work/out")" = "$want" ] || { fail "stdout '$(cat "$work/out")', expected '$want'"; sed 's/^/  | /' "$work/err" >&2; }
grep -qF "[vantri run] state UNAVAILABLE" "$work/err" || fail "the game did not end"
exit $((failures > 0))
