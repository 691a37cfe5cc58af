#!/usr/bin/env bash
# XMLHttpRequest in game packages run by `./vantri run` against the build in $1, over the host's
# ModuleHttpClientJNI, against this test's own servers on 127.0.0.1 (plain and TLS, the TLS one
# with a self-signed certificate made here, handed to the JVM in a trust store). Each scenario
# of tests/network/packages/xhr exits with one line per step, compared with the lines below.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1  # the checks read the log
. "$top/tests/support/common/temp_dir.sh" xhr-run
. "$top/tests/network/run_checks.sh"
server="$top/tests/network/server/http_test_server.py"
package="$top/tests/network/packages/xhr"

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null || { echo "FAIL: openssl" >&2; exit 1; }
keytool -importcert -noprompt -alias vantri-test -file "$work/cert.pem" -keystore "$work/trust.jks" \
  -storetype JKS -storepass changeit >/dev/null 2>&1 || { echo "FAIL: keytool" >&2; exit 1; }
serve plain "$server"
serve tls "$server" --tls "$work/cert.pem" "$work/key.pem"
# A port that refuses: bound once, then let go.
refused_port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"

# One byte more than a script string may be made of (V8's String::kMaxLength on 64 bits):
# the body, half a GiB, is held once, in the request's memory.
too_long=$(((1 << 29) - 24 + 1))

# run SCENARIO ARGS...: runs the package; it must end by asking to exit, well before the budget.
run() {
  local name="$1"; shift
  local launch="{\"scenario\":\"$name\",\"base\":\"http://127.0.0.1:$plain_port\",\"tls\":\"https://127.0.0.1:$tls_port\",\"refused\":$refused_port,\"size\":$too_long}"
  local tag="${RUN_TAG:-$name}"
  "$top/vantri" run "$package" --seconds 60 --option _rt_game_env_launch_option="$launch" "$@" \
    >"$work/$tag.out" 2>"$work/$tag.err"
  local got=$?
  [ "$got" = 0 ] || { fail "$tag: exit status $got"; sed 's/^/  | /' "$work/$tag.err" >&2; }
  grep -qF "[vantri run] state UNAVAILABLE" "$work/$tag.err" || fail "$tag: the game did not end"
}

run requests
says requests "text 200 hello
json object 1,2
json1 null
arraybuffer true 000102feff true 10
echo POST:616263 PUT:0102ff POST:0102 DELETE: PUT:636166c3a9
headers-sent 1,2 o
restricted 200 true k
events200 rs1,loadstart,rs2,rs3,progress,rs4,load,loadend
events404 rs1,loadstart,rs2,progress,rs4,load,loadend [404 ]
status799 [799 ]
bom utf8=\"a\" utf16be=\"a\" utf16le=\"a\" utf32le=\"a\" utf32be=\"a\" fffe=\"\" fffe00=\"\" empty=\"\" plain=\"café\" surrogates=\"😀\"
response-headers true 1 Custom Value|Custom Value text/x-test
redirect 200 true hello
redirects POST301:GET::true POST302:GET::true PUT302:PUT:6162:true PUT303:GET::true POST307:POST:6162:true PUT308:PUT:6162:true 5:200:hello 6:302:true
chunked 10485760 true number/number 10485760/0
unknown-method rs1,rs4,error,loadend 4
send-object 1 rs1"
logs requests "E rt_xhr: getHeader meet invalid response code 799"
logs requests "E rt_xhr: XMLHttpRequest.open receive unknown method: Get"
logs requests "[http] header 'Host' dropped: "
logs requests "E jswrapper: Failed to execute 'XMLHttpRequest.send': Value is not of type 'TypedArray or ArrayBuffer'."

run failures
says failures "timeout rs1,loadstart,rs4,timeout,loadend
abort rs1,loadstart,rs2,rs3,progress,rs4,abort,loadend then 0 0
closed rs1,loadstart,rs2,rs3,progress,rs4,error,loadend
refused rs1,loadstart,rs4,error,loadend"

run too-long
says too-long "too-long rs1,loadstart,rs2,rs3,progress,rs4,error,loadend 200 string 0 
then hello"
logs too-long "(536870889 bytes) is longer than a script string may be (536870888 bytes)"

RUN_TAG=https-trusted run https --trust-store "$work/trust.jks"
says https-trusted "https rs1,loadstart,rs2,rs3,progress,rs4,load,loadend 200 hello
https-to-http 302 true"
RUN_TAG=https-untrusted run https
says https-untrusted "https rs1,loadstart,rs4,error,loadend 0 
https-to-http 0 false"
exit $((failures > 0))
