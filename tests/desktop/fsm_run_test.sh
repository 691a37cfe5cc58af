#!/usr/bin/env bash
# The file-system manager's script class in a game package run by `./vantri run` against the
# build in $1: once from its directory and once from the application package's zip archive
# ("rt-assets:/game"), with a storage limit of 1 MB; both runs get that archive as the
# application package, whose assets/data/asset.txt is "rt-assets:/data/asset.txt". The game
# reads, then writes, copies, renames, saves and removes, unzips the archives this test writes
# into its zips/ folder with Python's zipfile (from the package's directory, and from inside the
# application package's zip), and ends by asking to exit with one line per result (stdout),
# right after making 1,000 more reads that must come to nothing. A third run has its temporary
# directory on another file system (the shared-memory one, when the machine has it), where
# moves between it and "rt-user:/" go on as a copy and a removal. Last, a game ends while an
# unzip is writing over a folder of a user-data directory kept for the test, which must be left
# as it was.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1  # the checks read the log
. "$top/tests/support/common/temp_dir.sh" fsm-run
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cp -r "$top/tests/desktop/packages/fsm" "$work/fsm"
mkdir "$work/fsm/empty"
/usr/bin/python3 "$top/tests/desktop/fsm_unzip_archives.py" make "$work/fsm/zips" || fail "the archives were not written"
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
writeFile text: success, complete {}
readFile text: success, complete "héllo"
writeFile binary: success, complete {}
readFile binary: 0,1,254,255
writeFile view: success, complete {}
appendFile missing: fail, complete {"errMsg":"fail no such file or directory ","errCode":1}
appendFile: success, complete {}
view bytes: 2,3,4
writeFileSync: undefined {"data":"sync"}
appendFileSync: undefined "sync more" "héllo!"
appendFileSync missing: "fail no such file or directory rt-user:/nope.txt"
writeFileSync binary: undefined 9,8
writeFileSync assets: "fail no such file or directory rt-assets:/data/asset.txt"
quota 600 KB: undefined
quota another 600 KB: fail, complete {"errMsg":"the maximum size of the file storage limit is exceeded ","errCode":6}
quota refused: "fail no such file or directory rt-user:/big2.bin"
quota 900 KB over 600 KB: undefined
rename to temp: undefined
quota after: undefined
rename back over the quota: fail, complete {"errMsg":"the maximum size of the file storage limit is exceeded ","errCode":6}
unlink: undefined
rename back: success, complete {}
renamed bytes: 921600 "fail no such file or directory rt-temp:/big.bin"
unlink big: undefined
copyFile over a file: success, complete {}
copied: "0123456789"
mkdirSync: undefined
copyFile onto a directory: fail, complete {"errMsg":"illegal operation on a directory ","errCode":9}
copyFileSync missing parent: "fail no such file or directory , copyFile data/ten.txt -> rt-user:/nope/x"
copyFileSync empty: "fail no such file or directory , copyFile data/ten.txt -> "
copyFileSync itself: undefined "0123456789"
copyFileSync directory: "illegal operation on a directory , copyFile dir -> rt-user:/dircopy"
copyFileSync assets: undefined "from the assets zip"
mkdirSync missing parent: "fail no such file or directory rt-user:/m/a"
mkdirSync recursive: undefined 16822
mkdirSync file in the chain: "file already exists rt-user:/t.txt/x"
mkdirSync existing: "file already exists rt-user:/m" "file already exists rt-user:/t.txt"
mkdirSync empty: "fail permission denied "
mkdir truthy recursive: success, complete {}
mkdir missing parent: fail, complete {"errMsg":"fail no such file or directory ","errCode":1}
renameSync existing: "file already exists , rename rt-user:/t.txt -> rt-user:/m"
renameSync empty: "fail no such file or directory , rename  -> x"
rename existing: fail, complete {"errMsg":"file already exists ","errCode":3}
rename into itself: fail, complete {"errMsg":"unknown error occurred ","errCode":-1}
saveFile makes parents: "rt-user:/saves/deep/s1.txt" "saved one"
saveFile into temp: "rt-temp:/kept/s3.txt"
saveFileSync no parent: "fail no such file or directory , saveFileSync rt-temp:/s2.txt -> rt-user:/nodir/s2.txt"
saveFileSync: real /user/s2.txt
saveFileSync empty: "fail tempFilePath file not exist , saveFileSync  -> x"
saveFile outside temp: fail, complete {"errMsg":"fail permission denied ","errCode":2}
saveFile missing: fail, complete {"errMsg":"fail tempFilePath file not exist ","errCode":11}
unlinkSync directory: "not a file rt-user:/m"
rmdirSync file: "not a directory rt-user:/s2.txt"
rmdirSync empty: "fail permission denied "
unlinkSync assets: "fail no such file or directory rt-assets:/data/asset.txt"
unlink directory: fail, complete {"errMsg":"not a file ","errCode":5}
rmdir not empty: fail, complete {"errMsg":"directory not empty ","errCode":7}
kept: "saved one"
rmdir recursive: success, complete {}
removed: "fail no such file or directory rt-user:/saves"
rmdirSync recursive: undefined
unzip into a new folder: success, complete {}
unzipped: d/,d/empty/,d/f/,d/f/big.bin:300000,d/f/text.txt:5000,implied/,implied/only/,implied/only/file.txt:4,top.txt:9,zero.txt:0
unzipped bytes: 5 of 5 files as in the archive
unzip under a missing folder: fail, complete {"errMsg":"unknown error occurred (the target's folder is missing)","errCode":-1}
missing folder: "fail no such file or directory rt-user:/nope"
unzip over files: success, complete {}
replaced: "replaced" "shorter"
unzip fileondir: fail, complete {"errMsg":"illegal operation on a directory ","errCode":9}
  as it was: true
unzip dirofile: fail, complete {"errMsg":"illegal operation on a directory ","errCode":9}
  as it was: true
unzip badcrc: fail, complete {"errMsg":"unknown error occurred (the entry \"crc.txt\" cannot be extracted)","errCode":-1}
  as it was: true
unzip cutdir: fail, complete {"errMsg":"unknown error occurred (not a zip archive, or a damaged one)","errCode":-1}
  as it was: true
unzip notzip: fail, complete {"errMsg":"unknown error occurred (not a zip archive, or a damaged one)","errCode":-1}
  as it was: true
unzip big: fail, complete {"errMsg":"the maximum size of the file storage limit is exceeded ","errCode":6}
  as it was: true
unzip climb: fail, complete {"errMsg":"unknown error occurred (refused: a name that climbs out of the target \"../evil.txt\")","errCode":-1}
  as it was: true
unzip absolute: fail, complete {"errMsg":"unknown error occurred (refused: an absolute name \"/evil.txt\")","errCode":-1}
  as it was: true
unzip backslash: fail, complete {"errMsg":"unknown error occurred (refused: a backslash in the name \"a\\evil.txt\")","errCode":-1}
  as it was: true
unzip nul: fail, complete {"errMsg":"unknown error occurred (refused: a NUL in the name \"a?b.txt\")","errCode":-1}
  as it was: true
unzip link: fail, complete {"errMsg":"unknown error occurred (refused: a symbolic link \"ln\")","errCode":-1}
  as it was: true
unzip a folder: fail, complete {"errMsg":"not a file ","errCode":5}
unzip onto a file: fail, complete {"errMsg":"fail permission denied ","errCode":2}
unzip into rt-user:/: success, complete {}
unzip into rt-temp:/: success, complete {}
in the root: "in the root"
in the temporary directory: true
quota after unzip: undefined "the maximum size of the file storage limit is exceeded rt-user:/fill.bin"
unzip cleaned up: undefined undefined undefined undefined
local storage file: true undefined false v true
user directory: [".vantri-local-storage","b.bin","b2.bin","d/","m2/","s.txt","s2.txt","t.txt","view.bin"]
1000 reads: 1000 read, 0 inside the call
EOF

# Across file systems a saved file's path is its real path.
other=""
if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(stat -c %d /dev/shm)" != "$(stat -c %d "$work")" ]; then
  other="$(mktemp -d /dev/shm/vantri-fsm-run-XXXXXX)" || other=""
  trap 'rm -rf "$work" ${other:+"$other"}' EXIT
fi
sed 's|^saveFile makes parents: "rt-user:/saves/deep/s1.txt"|saveFile makes parents: real /user/saves/deep/s1.txt|' \
  "$work/expected" >"$work/expected.other"

limit=(--option _rt_game_env_app_storage_limit_mb=1)
for variant in directory zip other; do
  expected="$work/expected"
  case "$variant" in
    zip) run zip "${limit[@]}" --option _rt_game_env_app_package_dir=rt-assets:/game ;;
    other)
      if [ -z "$other" ]; then
        echo "no second file system here: the run across file systems is left out" >&2
        continue
      fi
      run other "${limit[@]}" --option "_rt_game_env_app_temp_dir=$other"
      expected="$work/expected.other"
      logs other "another file system, copied and removed" ;;
    *) run directory "${limit[@]}" ;;
  esac
  diff -u "$expected" "$work/$variant.out" >"$work/$variant.diff" \
    || { fail "$variant: stdout differs"; sed 's/^/  | /' "$work/$variant.diff" >&2; }
  logs "$variant" "[ERROR] Failed to invoke _jsb_fsm_constructor"
  logs "$variant" "Failed to execute 'FileSystemManager.readFile': Value 'position' is not of type 'number'."
  logs "$variant" "Failed to execute 'FileSystemManager.readFile': Value 'encoding' is not of type 'string'."
  logs "$variant" "Failed to execute 'FileSystemManager.readFileSync': Value is not of type 'number'."
  logs "$variant" "storage limit 1048576 bytes, 0 used"
  grep -qE "fatal|Segmentation|LoopModel closed with handles still open" "$work/$variant.err" \
    && fail "$variant: the run did not end cleanly"
done

# A game that ends while an unzip writes over rt-user:/t: only keep.txt, as it was, is there, and
# nothing is left in the staging directory.
cp -r "$top/tests/desktop/packages/fsm-unzip-exit" "$work/exit"
/usr/bin/python3 "$top/tests/desktop/fsm_unzip_archives.py" many "$work/exit/zips" || fail "the archive was not written"
mkdir -p "$work/exit-user/t" && printf 'kept' >"$work/exit-user/t/keep.txt"
"$top/vantri" run --seconds 60 --option "_rt_game_env_app_user_data_dir=$work/exit-user" "$work/exit" \
  >"$work/exit.out" 2>"$work/exit.err" &
pid=$!
# The unzip writes its files in the staging directory, where the game cannot look: told here.
for _ in $(seq 400); do
  [ -n "$(ls -A "$work/exit-user/.vantri-staging" 2>/dev/null)" ] && break
  sleep 0.05
done
: >"$work/exit-user/go"
wait "$pid" || { fail "exit: exit status $?"; sed 's/^/  | /' "$work/exit.err" >&2; }
grep -qF "ended while a file was being written, the target showing only keep.txt" "$work/exit.out" \
  || fail "exit: the game did not end half-way: $(cat "$work/exit.out")"
grep -qF "heard" "$work/exit.out" && fail "exit: the unzip reached the script"
[ "$(ls -A "$work/exit-user/t")" = "keep.txt" ] || fail "exit: rt-user:/t holds $(ls -A "$work/exit-user/t" | tr '\n' ' ')"
[ -z "$(ls -A "$work/exit-user/.vantri-staging")" ] || fail "exit: the staging directory holds $(ls -A "$work/exit-user/.vantri-staging")"
[ "$(cat "$work/exit-user/t/keep.txt")" = "kept" ] || fail "exit: keep.txt was changed"
grep -qE "fatal|Segmentation|LoopModel closed with handles still open" "$work/exit.err" \
  && fail "exit: the run did not end cleanly"

# Without a limit the run command gives 200 MB; one given replaces it; -1 means none.
run default
logs default "storage limit 209715200 bytes, 0 used"
run unlimited --option _rt_game_env_app_storage_limit_mb=-1
logs unlimited "storage limit 9223372036854775807 bytes, 0 used"
exit $((failures > 0))
