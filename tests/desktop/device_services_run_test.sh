#!/usr/bin/env bash
# Local storage, custom commands with host scripts, the keyboard, and the sensors and small
# services in game packages run by `./vantri run` against the build in $1: items kept in a
# user-data directory given with --option from one run to the next (and through runs killed
# with SIGKILL in the middle of a burst of setItem), and the device file (--device) feeding the
# custom-command answers, the host's scripts, the keyboard's texts and every sensor's values
# and timed events. Each package ends by asking to exit with its results.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
packages="$top/tests/desktop/packages"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1
. "$top/tests/support/common/temp_dir.sh" device-services-run
# The run command's scratch directories (left behind by a killed run) go under $work too.
mkdir -p "$work/java-tmp"
export JAVA_TOOL_OPTIONS="-Djava.io.tmpdir=$work/java-tmp"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run NAME STATUS PACKAGE ARGS...: runs a package, keeps stdout and stderr in $work/NAME.*
run() {
  local name="$1" want="$2" package="$3"; shift 3
  "$top/vantri" run "$packages/$package" --seconds 30 "$@" >"$work/$name.out" 2>"$work/$name.err"
  local got=$?
  [ "$got" = "$want" ] || { fail "$name: exit status $got, expected $want"; sed 's/^/  | /' "$work/$name.err" >&2; }
}
says() {
  local got; got="$(cat "$work/$1.out")"
  [ "$got" = "$2" ] || { fail "$1: stdout '$got', expected '$2'"; sed 's/^/  | /' "$work/$1.err" >&2; }
}
logs() { grep -qF -- "$2" "$work/$1.err" || fail "$1: stderr lacks '$2'"; }

# Runs on one user-data directory, made by the first of them (parents included).
user="$work/kept/user data"
keep=(--option "_rt_game_env_app_user_data_dir=$work/elsewhere" --option "_rt_game_env_app_user_data_dir=$user")
run first 0 local-storage "${keep[@]}"
says first "before: after:runs=1,a=1 length:2"
[ -f "$user/.vantri-local-storage" ] || fail "first: no store file in the user-data directory"
[ -e "$work/elsewhere" ] && fail "first: an earlier --option's directory was used"
run second 0 local-storage "${keep[@]}"
says second "before:runs=1,a=1 after:runs=2,a=1 length:2"
run third 0 local-storage "${keep[@]}"
says third "before:runs=2,a=1 after: length:0"
run fourth 0 local-storage "${keep[@]}"
says fourth "before: after:runs=1,a=1 length:2"
run fresh 0 local-storage
says fresh "before: after:runs=1,a=1 length:2"
run fresh-again 0 local-storage
says fresh-again "before: after:runs=1,a=1 length:2"
[ -d "$user" ] || fail "the kept user-data directory was removed"

# SIGKILL in the middle of a burst of setItem, three times: every key keeps a whole value of
# one snapshot (the changes up to some point, in order), and no temporary file is left once the
# store is loaded again.
burst="$work/burst"
for pause in 0.3 0.8 1.3; do
  "$top/vantri" run "$packages/local-storage" --seconds 60 --option _rt_game_env_launch_option=burst \
    --option "_rt_game_env_app_user_data_dir=$burst" >"$work/burst.out" 2>"$work/burst.err" &
  pid=$!
  for _ in $(seq 200); do [ -f "$burst/.vantri-local-storage" ] && break; sleep 0.05; done
  sleep "$pause"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  run "check-$pause" 0 local-storage --option _rt_game_env_launch_option=check \
    --option "_rt_game_env_app_user_data_dir=$burst"
  grep -qE "^consistent rounds [0-9]+\.\.[1-9]" "$work/check-$pause.out" \
    || fail "after SIGKILL at $pause s: $(cat "$work/check-$pause.out")"
done
leftovers="$(ls -A "$burst" | grep -v '^\.vantri-local-storage$' | grep -v '^\.vantri-staging$')"
[ -z "$leftovers" ] || fail "the user-data directory holds more than the store: $leftovers"
# A rewrite of the store cut short by the kill leaves its file in the staging directory until
# the next load.
[ -z "$(ls -A "$burst/.vantri-staging" 2>/dev/null)" ] || fail "temporary files were left: $(ls -A "$burst/.vantri-staging")"

# The device file: custom-command answers and host scripts.
cat >"$work/device.json" <<'JSON'
{
  "customCommand": {
    "answers": {
      "6": {"success": true, "message": "", "values": [
        {"type": "string", "value": "from the device"}, {"type": "Float32Array", "value": [0.5, 2]},
        {"type": "[string]", "value": ["x", "y"]}, {"type": "null"}]},
      "7": {"success": false, "message": "not on this device"}
    },
    "scripts": ["score * 2", "'player ' + player", "score > 20", "undefined", "({score: score})", "throw new Error('no')"]
  },
  "keyboard": {"texts": ["hel", "lo", " world"]},
  "thermometer": {"celsius": 50}
}
JSON
run commands 0 custom-command --device "$work/device.json"
says commands '5 true 12 "true" Int16Array[7,-7] [false] | 6 true "from the device" Float32Array[0.5,2] ["x","y"] null | 7 false "not on this device"'
logs commands "[custom command] script 0: success=true type=number value=42.0 error=null"
logs commands "[custom command] script 1: success=true type=string value=player ada error=null"
logs commands "[custom command] script 2: success=true type=boolean value=true error=null"
logs commands "[custom command] script 3: success=true type=null value=none error=null"
logs commands "[custom command] script 4: success=true type=unsupport value=none error=null"
logs commands "[custom command] script 5: success=false type=null value=none error=script engine run script error"
logs commands "device file: 'thermometer' names no service of this host (ignored)"

run keyboard 0 keyboard --device "$work/device.json"
says keyboard "input:>hel,input:>hello,input:>hello w,confirm:>hello w,complete:>hello w"

# The sensors and small services: values and timed events from the device file.
cat >"$work/sensors.json" <<'JSON'
{
  "location": {"answer": "{\"latitude\":31.25}"},
  "permission": {"answers": {"scope.userLocation": "granted"}},
  "screen": {"brightness": 0.6, "captures": [{"afterMs": 50, "text": "captured"}]},
  "accelerometer": {"samples": [[1, 2, 3], [0, 0, -10]]},
  "compass": {"intervalMs": 20, "samples": [[90, "high"], [180, ""]]},
  "deviceOrientation": {"value": 0, "changes": [{"afterMs": 30, "value": 1}]},
  "clipboard": {"text": "old"},
  "battery": {"info": "{\"level\":42}"},
  "network": {"type": "4g", "changes": [{"afterMs": 20, "status": "offline"}]},
  "vibrate": {"results": [true, false]},
  "audioInterruptions": [{"afterMs": 100, "event": "begin"}, {"afterMs": 150, "event": "end"}]
}
JSON
run sensors 0 device-services --device "$work/sensors.json"
says sensors 'location={"latitude":31.25} | permission=granted | accelerometer=-0.10,-0.20,-0.30;0.00,0.00,1.00 | compass=90/high;180/0 | orientation=landscape>landscape | clipboard=true:from the game | network=4g offline | vibrate=short then long:false | capture=captured | interruption=begin,end | screen=0.60>0.25 battery {"level":42}'
echo '{"compass": {"samples": [[90]]}}' >"$work/bad-sample.json"
run bad-sample 2 device-services --device "$work/bad-sample.json"
logs bad-sample "compass.samples[0]: 2 items expected"

# Without a device file commands are echoed and the keyboard types nothing.
run echo 0 custom-command --seconds 3
grep -q '^5 true 12 "true" Int16Array\[7,-7\] \[false\] | 6 true "ignored" | 7 true$' "$work/echo.out" \
  || fail "echo: $(cat "$work/echo.out")"

# A device file that is not JSON, or not of this layout, is a bad command line.
echo '{"keyboard": {"texts": [1]}}' >"$work/bad-layout.json"
echo '{"keyboard": ' >"$work/bad-json.json"
run bad-layout 2 keyboard --device "$work/bad-layout.json"
logs bad-layout "keyboard.texts: a string expected"
run bad-json 2 keyboard --device "$work/bad-json.json"
logs bad-json "device file"
run missing 2 keyboard --device "$work/none.json"
exit $((failures > 0))
