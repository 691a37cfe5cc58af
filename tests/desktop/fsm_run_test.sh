#!/usr/bin/env bash
# The file-system manager's script class in a game package run by `./vantri run` against the
# build in $1: once from its directory and once from the application package's zip archive
# ("rt-assets:/game"); both runs get that archive as the application package, whose
# assets/data/asset.txt is "rt-assets:/data/asset.txt". The game ends by asking to exit with one
# line per result (stdout), right after making 1,000 more reads that must come to nothing.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1  # the checks read the log
. "$top/tests/support/common/temp_dir.sh" fsm-run
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cp -r "$top/tests/desktop/packages/fsm" "$work/fsm"
mkdir "$work/fsm/empty"
mkdir -p "$work/app/assets/data"
printf 'from the assets zip' >"$work/app/assets/data/asset.txt"
cp -r "$work/fsm" "$work/app/assets/game"
(cd "$work/app" && jar --create --no-manifest --file "$work/app.zip" .) || fail "jar could not make the archive"

run() {
  local name="$1"; shift
  "$top/vantri" run --seconds 30 --app-package "$work/app.zip" "$@" "$work/fsm" >"$work/$name.out" 2>"$work/$name.err"
  local got=$?
  [ "$got" = 0 ] || { fail "$name: exit status $got"; sed 's/^/  | /' "$work/$name.err" >&2; }
  grep -qF "[vantri run] state UNAVAILABLE" "$work/$name.err" || fail "$name: the game did not end"
}
logs() { grep -qF -- "$2" "$work/$1.err" || fail "$1: stderr lacks '$2'"; }

cat >"$work/expected" <<'EOF'
same object: true
new: string Illegal Constructor
access missing: fail, complete {"errMsg":"fail no such file or directory ","errCode":1}
access empty: fail inside, complete inside {"errMsg":"fail no such file or directory ","errCode":1}
access present: success, complete {}
readFile 4,100: success, complete "456789"
readFile at 10: success, complete ""
readFile at 11: success, complete ""
readFile length -5: success, complete ArrayBuffer(0)
readFile position "10": fail inside, complete inside {"errMsg":"invalid position","errCode":-1}
readFile encoding "": success, complete ArrayBuffer(10)
readFile utf-8: success, complete "0123456789"
readFile encoding undefined: fail inside, complete inside {"errMsg":"invalid encoding","errCode":-1}
readFile missing: fail, complete {"errMsg":"fail no such file or directory ","errCode":1}
readFileSync 4,100: {"data":"456789"}
readFileSync at 10: {"data":""}
readFileSync at 11: {"data":""}
readFileSync length -5: ArrayBuffer(0)
readFileSync encoding "": ArrayBuffer(10)
readFileSync utf-8: {"data":"0123456789"}
readFileSync position "10": undefined
readFileSync missing: {"errMsg":"fail no such file or directory nope/x.txt"}
stat file: stat:ok function true 33206 10 false
stat tree: stat:ok /,a.txt,sub/,sub/b.txt df1df2
statSync file: {"mode":33206,"size":10,"isFile":true}
statSync dir: {"mode":16822,"isFile":false}
statSync tree: /,a.txt,sub/,sub/b.txt
statSync missing: "fail no such file or directory nope"
readdirSync empty: []
readdirSync dir: ["a.txt","sub/"]
readdirSync file: "not a directory data/ten.txt"
readdir: success, complete {"files":["b.txt"]}
getFileInfo: success, complete {"size":10}
getFileInfo dir: fail, complete {"errMsg":"not a file ","errCode":5}
path rt-user:/: undefined 16822 []
path capitals: "fail no such file or directory RT-USER:/"
path no slash: "fail no such file or directory rt-user:"
path rt-assets:/: {"data":"from the assets zip"}
path rt-temp:/a/..: 16822 "fail no such file or directory rt-temp:/a/../b"
path rt-temp:/..: "fail no such file or directory rt-temp:/.."
path absolute: "fail no such file or directory /etc/passwd"
path control: "fail no such file or directory rt-user:/a\u0001b"
path control async: fail, complete {"errMsg":"fail no such file or directory ","errCode":1}
path escape async: fail inside, complete inside {"errMsg":"fail no such file or directory ","errCode":1}
1000 reads: 1000 read, 0 inside the call
EOF

for variant in directory zip; do
  if [ "$variant" = zip ]; then
    run zip --option _rt_game_env_app_package_dir=rt-assets:/game
  else
    run directory
  fi
  diff -u "$work/expected" "$work/$variant.out" >"$work/$variant.diff" \
    || { fail "$variant: stdout differs"; sed 's/^/  | /' "$work/$variant.diff" >&2; }
  logs "$variant" "[ERROR] Failed to invoke _jsb_fsm_constructor"
  logs "$variant" "Failed to execute 'FileSystemManager.readFile': Value 'position' is not of type 'number'."
  logs "$variant" "Failed to execute 'FileSystemManager.readFile': Value 'encoding' is not of type 'string'."
  logs "$variant" "Failed to execute 'FileSystemManager.readFileSync': Value is not of type 'number'."
  logs "$variant" "storage limit 209715200 bytes, 0 used"
  grep -qE "fatal|Segmentation|LoopModel closed with handles still open" "$work/$variant.err" \
    && fail "$variant: the run did not end cleanly"
done

# A limit given on the command line replaces the run command's 200 MB; -1 means none.
run unlimited --option _rt_game_env_app_storage_limit_mb=-1
logs unlimited "storage limit 9223372036854775807 bytes, 0 used"
exit $((failures > 0))
