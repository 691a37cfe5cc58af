#!/usr/bin/env bash
# Downloads and uploads in a game package run by `./vantri run` against the build in $1, over the
# host's DownloadClientJNI and UploadClientJNI, against this test's own server on 127.0.0.1. Each
# scenario of tests/network/packages/transfer exits with one line per step, compared with the
# lines below; the user-data directory is the test's, so that it can be looked into afterwards.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1  # the checks read the log
. "$top/tests/support/common/temp_dir.sh" transfer-run
. "$top/tests/network/run_checks.sh"
serve plain "$top/tests/network/server/http_test_server.py"
package="$top/tests/network/packages/transfer"

# run SCENARIO ARGS...: runs the package; it must end by asking to exit, well before the budget.
run() {
  local name="$1"; shift
  mkdir -p "$work/$name/user" "$work/$name/temp"
  "$top/vantri" run "$package" --seconds 90 \
    --option _rt_game_env_launch_option="{\"scenario\":\"$name\",\"base\":\"http://127.0.0.1:$plain_port\"}" \
    --option _rt_game_env_app_user_data_dir="$work/$name/user" --option _rt_game_env_app_temp_dir="$work/$name/temp" \
    "$@" >"$work/$name.out" 2>"$work/$name.err"
  local got=$?
  [ "$got" = 0 ] || { fail "$name: exit status $got"; sed 's/^/  | /' "$work/$name.err" >&2; }
  grep -qF "[vantri run] state UNAVAILABLE" "$work/$name.err" || fail "$name: the game did not end"
}

run download
says download "big identifier,filePath,statusCode,headerStr 200 returned true progress true last 100 10485760/10485760 file true length true headers event true bytes true temp 0
temp identifier,tempFilePath,statusCode,headerStr 0 bytes true temp 1
one connection true temp 0
replace 200 bytes true
dir \"not a file \" 200 later returned true still a directory true temp 1
assets \"fail no such file or directory \" 0 inside returned undefined asked false
404 \"HTTP status 404\" 404 later returned true target false temp 1
closed 200 later failed true target false temp 1
timeout \"timeout\" 200 later returned true target false temp 1
abort \"abort\" 200 later returned true temp during 2 after 1 target false
headers GET v1 7
crlf \"header is invalid\" 0 inside returned undefined asked false
abort unknown undefined bad undefined undefined undefined
no function true
escape false false temp 1"
logs download "E rt_jsb_download: _onDownloadFileComplete property fail！"
logs download "Failed to execute 'Download.abort': Value 'identifier' is not of type 'string'."
logs download "Failed to execute 'Download.downloadFile': Least 3 arguments required, but only 0 present."
logs download "Failed to execute 'Download.downloadFile': Value is not of type 'string'."
logs download "[ERROR] Failed to invoke _jsb_download_file, location: "
# The response's Content-Disposition named no file anywhere; the failed move's file stays in temp.
[ -z "$(find "$work" -name escape.bin)" ] || fail "download: a file was made from the response's file name"
[ "$(ls "$work/download/temp" | wc -l)" = 1 ] || fail "download: the temporary directory holds $(ls "$work/download/temp")"
cmp -s <(/usr/bin/python3 -c 'import sys; sys.stdout.buffer.write(bytes(i % 251 for i in range(10485760)))') \
  "$work/download/user/dl/big.bin" || fail "download: big.bin is not the server's bytes"

run quota --option _rt_game_env_app_storage_limit_mb=1
says quota "quota \"the maximum size of the file storage limit is exceeded \" 200 later returned true target false temp 1
keep \"the maximum size of the file storage limit is exceeded \" 200 later returned true kept"

run upload
says upload "upload identifier,data,statusCode,headerStr 200 returned true ok fields {\"a\":\"1\",\"b\":\"two words\"} file file up.bin application/octet-stream 1048576 true boundary true progress true last 100 1049020/1049020 header true
missing \"fail permission denied \" 0 inside returned undefined
numeric \"filePath is not of type string\" 0 inside returned undefined
noname \"name is not of type string\" 0 inside returned undefined
device \"fail no such file or directory \" 0 inside returned undefined
crlf \"formData is invalid\" 0 inside returned undefined asked false
abort \"abort\" 200 later returned true
status 500 \"s\"
abort unknown undefined bad undefined"
logs upload "Failed to execute 'uploadFile': fail permission denied "
logs upload "Failed to execute 'uploadFile': Value 'filePath' is not of type 'string'."
logs upload "Failed to execute 'uploadFile': Value 'name' is not of type 'string'."
logs upload "Failed to execute 'uploadFile': Least 3 arguments required, but only 2 present."
for name in download quota upload; do
  grep -qE "fatal|Segmentation|LoopModel closed with handles still open" "$work/$name.err" \
    && fail "$name: the run did not end cleanly"
done
exit $((failures > 0))
