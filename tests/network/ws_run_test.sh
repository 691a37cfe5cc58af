#!/usr/bin/env bash
# WebSocket in game packages run by `./vantri run` against the build in $1, over the host's
# com.vantri.game.websocket.WebSocket, against this test's own python3-websockets servers on
# 127.0.0.1 (plain and TLS, the TLS one with a self-signed certificate made here and handed to
# the game as a file in its user data). Each scenario of tests/network/packages/ws exits with one
# line per step, compared with the lines below. The JVM resolves names from a hosts file of this
# test (localhost only), so that no name leaves the machine.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1  # the checks read the log
. "$top/tests/support/common/temp_dir.sh" ws-run
. "$top/tests/network/run_checks.sh"
server="$top/tests/network/server/ws_test_server.py"
package="$top/tests/network/packages/ws"

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null || { echo "FAIL: openssl" >&2; exit 1; }
mkdir -p "$work/user"
cp "$work/cert.pem" "$work/user/ca.pem"
printf '127.0.0.1 localhost\n' >"$work/hosts"
export JAVA_TOOL_OPTIONS="-Djdk.net.hosts.file=$work/hosts"
serve plain "$server"
serve tls "$server" --tls "$work/cert.pem" "$work/key.pem"
plain_drop="$(cat "$work/plain.port.drop")"
# A port that refuses: bound once, then let go.
refused_port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"

# run SCENARIO ARGS...: runs the package; it must end by asking to exit, well before the budget.
run() {
  local name="$1"; shift
  local launch="{\"scenario\":\"$name\",\"base\":\"ws://127.0.0.1:$plain_port\",\"tls\":\"wss://127.0.0.1:$tls_port\""
  launch+=",\"tlsHost\":\"wss://localhost:$tls_port\",\"refused\":$refused_port,\"drop\":$plain_drop}"
  "$top/vantri" run "$package" --seconds 60 --option _rt_game_env_launch_option="$launch" \
    --option _rt_game_env_app_user_data_dir="$work/user" "$@" >"$work/$name.out" 2>"$work/$name.err"
  local got=$?
  [ "$got" = 0 ] || { fail "$name: exit status $got"; sed 's/^/  | /' "$work/$name.err" >&2; }
  grep -qF "[vantri run] state UNAVAILABLE" "$work/$name.err" || fail "$name: the game did not end"
}

run echo
says echo "constants 0,1,2,3
connecting 0 [] true true number []
open open true {\"Sec-WebSocket-Protocol\":\"chat\"} 1 chat
text string:héllo 😀|string:
binary true:0405060708 true:0a0b0c0d true:0e0f
megabyte 1048576 true 1048576 true
thousand 1000 true number
closed close 1000 true 3 0 []
after-close undefined,undefined,undefined"
logs_not echo " E jswrapper"

run closes
says closes "none 1000 \"\" 0
code 1000 \"no_reason\" 0
reason 3000 \"x\" 0
text 3001 \"no_reason\" 0
low still open
low 4000 \"then\" 0
high still open
high 4000 \"then\" 0
server 4001 bye 4001 3
answered 4001 \"\""
logs closes "E jswrapper: Failed to execute 'WebSocket.close': The code must be either 1000, or between 3000 and 4999"
logs closes "E jswrapper: [ERROR] Failed to invoke _jsb_web_socket_close"

run failures
says failures "refused error:CONNECTION_FAILURE,close:1006
bad-urls 0 file:///etc/passwd error:CONNECTION_FAILURE,close:1006 3 | 0 5 error:CONNECTION_FAILURE,close:1006 3 | 0 undefined error:CONNECTION_FAILURE,close:1006 3
dropped error:CONNECTION_FAILURE,close:1006
dropped-open open,error:CONNECTION_FAILURE,close:1006"
logs failures "E jswrapper: Failed to execute 'WebSocket.construct': Value 'file:///etc/passwd' is invalid of argument 'url'."
logs_not failures "not a WebSocket URL"  # the host never saw them

run arguments
says arguments "urls 0,0,0,0,0,0 ctor 6
protocols undefined 0
one-protocol superchat
ca undefined,undefined,undefined,undefined,undefined 0,0,0,0,0
header undefined a [a, b] true []
bad-options undefined,undefined,undefined,undefined,undefined
early undefined undefined 0
first-echo after-open"
for url in "ws://" "wss://" "http://127.0.0.1:1/"; do
  logs arguments "E jswrapper: Failed to execute 'WebSocket.construct': Value '$url' is invalid of argument 'url'."
done
logs arguments "E jswrapper: Error processing protocol object"
logs arguments "E jswrapper: [ERROR] Failed to invoke _jsb_web_socket_constructor"
logs arguments "E jswrapper: Error processing caFilePath"
logs arguments "E jswrapper: Failed to execute 'WebSocket.construct': Value 'extension.header key or value' is not of type 'string'."
logs arguments "E jswrapper: Failed to execute 'WebSocket.construct': Value 'extensions' is not of type 'Object'."
[ "$(grep -cF "Value 'extension.header key or value'" "$work/arguments.err")" = 4 ] || fail "arguments: four refused headers"
logs arguments "[websocket] header 'Host' dropped: "

run tls
says tls "trusted secure
untrusted error:CONNECTION_FAILURE,close:1006
other-name error:CONNECTION_FAILURE,close:1006"

exit $((failures > 0))
