#!/usr/bin/env bash
# Hostile games against the file-system manager and local storage, through `./vantri run` against
# the build in $1: each package of the table below must end with its exit status, its stdout
# (what the game found, one line) and a line on stderr.
#   inflight   a 64 MiB writeFile (and an unzip) in flight: nothing of them shows in the user
#              directory, and the staging directory they write in is reached by no method
#   deep       a 2,100-level mkdirSync: refused at the call; trees deeper than a path can name
#              (made level by level) are removed with the run's scratch directory
#   bigtext    readFileSync of a 600 MB (sparse) file as text: the engine's string limit
#   surrogates local storage keeps lone surrogates as they were set, across runs
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1  # the checks read the log
. "$top/tests/support/common/temp_dir.sh" fsm-hostile-run
# The run command's scratch directories go under $work, so that what a run leaves is seen.
mkdir -p "$work/java-tmp"
export JAVA_TOOL_OPTIONS="-Djava.io.tmpdir=$work/java-tmp"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# package NAME: makes $work/NAME and reads its game.js from stdin.
package() { mkdir -p "$work/$1"; cat >"$work/$1/game.js"; }
# check NAME STATUS STDOUT STDERR-LINE [RUN ARGS...]: one row of the table.
check() {
  local name="$1" want="$2" says="$3" logs="$4"; shift 4
  "$top/vantri" run "$work/$name" --seconds 120 "$@" >"$work/$name.out" 2>"$work/$name.err"
  local got=$?
  [ "$got" = "$want" ] || { fail "$name: exit status $got, expected $want"; sed 's/^/  | /' "$work/$name.err" | tail -30 >&2; }
  [ "$(cat "$work/$name.out")" = "$says" ] || fail "$name: stdout '$(cat "$work/$name.out")', expected '$says'"
  grep -qF -- "$logs" "$work/$name.err" || fail "$name: stderr lacks '$logs'"
  grep -qE "Segmentation|LoopModel closed with handles still open|could not remove" "$work/$name.err" \
    && fail "$name: the run did not end cleanly"
}

package inflight <<'JS'
// While a 64 MiB writeFile and an unzip are in flight, the user and temporary directories hold
// nothing of them, and the reserved staging directory answers no method, by any form of path.
var rt = loadRuntime(), fsm = rt.getFileSystemManager();
var big = new ArrayBuffer(64 << 20), lines = [], left = 3;
fsm.writeFileSync('rt-temp:/t.txt', 'temp');
var real = fsm.saveFileSync('rt-temp:/t.txt', 'rt-user:/t.txt');  // a real path in the user directory
var userReal = real.slice(0, real.length - '/t.txt'.length);
function done() { if (--left === 0) after(); }
fsm.writeFile({ filePath: 'rt-user:/big.bin', encoding: 'binary', data: big, complete: done });
fsm.writeFile({ filePath: 'rt-temp:/big.bin', encoding: 'binary', data: big, complete: done });
fsm.unzip({ zipFilePath: 'two.zip', targetPath: 'rt-user:/z', complete: done });
lines.push('user ' + JSON.stringify(fsm.readdirSync('rt-user:/')) + ' ' +
           JSON.stringify(Object.keys(fsm.statSync('rt-user:/', true)).sort()));
lines.push('temp ' + JSON.stringify(fsm.readdirSync('rt-temp:/')));
var refused = 0, reached = [];
function probe(what, result) {
  var failed = typeof result === 'string' ? /^fail no such file or directory/.test(result)
             : result && typeof result.errMsg === 'string';
  if (failed) ++refused; else reached.push(what + '=' + JSON.stringify(result));
}
['rt-user:/.vantri-staging', 'rt-temp:/.vantri-staging', userReal + '/.vantri-staging', '.vantri-staging',
 'rt-user:/z/../.vantri-staging'].forEach(function (p) {
  probe('access ' + p, fsm.accessSync(p));
  probe('readdir ' + p, fsm.readdirSync(p));
  probe('stat ' + p, fsm.statSync(p, true));
  probe('read ' + p, fsm.readFileSync(p));
  probe('write ' + p, fsm.writeFileSync(p + '/x.txt', 'x'));
  probe('mkdir ' + p, fsm.mkdirSync(p + '/d', true));
  probe('rename ' + p, fsm.renameSync(p, 'rt-user:/moved'));
  probe('rename into ' + p, fsm.renameSync('rt-user:/t.txt', p + '/t.txt'));
  probe('copy ' + p, fsm.copyFileSync('rt-user:/t.txt', p + '/t.txt'));
  probe('unlink ' + p, fsm.unlinkSync(p));
  probe('rmdir ' + p, fsm.rmdirSync(p, true));
});
lines.push('refused ' + refused + ' ' + JSON.stringify(reached));
function after() {
  lines.push('after ' + JSON.stringify(fsm.readdirSync('rt-user:/').sort()) + ' ' +
             JSON.stringify(fsm.readdirSync('rt-temp:/')) + ' ' + JSON.stringify(fsm.readdirSync('rt-user:/z').sort()));
  rt._exitApplication(lines.join(' | '));
}
JS
/usr/bin/python3 -c "import zipfile, sys
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('a.bin', b'a' * (8 << 20))
    z.writestr('b.txt', 'b')" "$work/inflight/two.zip"
check inflight 0 'user ["t.txt"] ["/","t.txt"] | temp [] | refused 55 [] | after ["big.bin","t.txt","z/"] ["big.bin"] ["a.bin","b.txt"]' \
  "[vantri run] state UNAVAILABLE"
[ -z "$(ls -A "$work/java-tmp")" ] || fail "a run left its scratch directory: $(ls -A "$work/java-tmp")"

package bigtext <<'JS'
// A 600 MB file (sparse) read as text passes the engine's string limit: an error the game can
// read, from both forms; a range of it that fits is read as any other.
var rt = loadRuntime(), fsm = rt.getFileSystemManager(), out = [];
var r = fsm.readFileSync('big.txt', 'utf8');
out.push('sync ' + Object.keys(r).join() + ' ' + r.errMsg);
var tail = fsm.readFileSync('big.txt', 'utf8', 629145500, 100);
out.push('tail ' + tail.data.length);
fsm.readFile({ filePath: 'big.txt', encoding: 'utf8', success: function () { out.push('async success'); },
  fail: function (r) { out.push('async ' + r.errCode + ' ' + r.errMsg); },
  complete: function () { rt._exitApplication(out.join(' | ')); } });
JS
truncate -s 600M "$work/bigtext/big.txt"
check bigtext 0 "sync errMsg unknown error occurred big.txt (a text of 629145600 bytes passes the engine's string limit of 536870888) | tail 100 | async -1 unknown error occurred (a text of 629145600 bytes passes the engine's string limit of 536870888)" \
  "[vantri run] state UNAVAILABLE"

package surrogates <<'JS'
// Strings with unpaired surrogates (and their neighbours) as values and keys of localStorage: set
// in a first run, each read back unit for unit then and in the next run on the same directory.
var rt = loadRuntime();
var texts = ['\uD800', 'a\uDC00b', '\uDBFF\uDFFF', '\uDC00\uD800', 'x\u0000y', '\u00e9\u4e2d\ud83d\ude00'];
function same() {
  var ok = 0;
  texts.forEach(function (s, i) {
    if (localStorage.getItem('v' + i) === s && localStorage.getItem(s) === 'key ' + i) ++ok;
  });
  return ok + '/' + texts.length;
}
if (rt._getLaunchOptions() === 'set') {
  texts.forEach(function (s, i) { localStorage.setItem('v' + i, s); localStorage.setItem(s, 'key ' + i); });
}
rt._exitApplication(rt._getLaunchOptions() + ' ' + same() + ' ' + localStorage.length);
JS
check surrogates 0 "set 6/6 12" "[vantri run] state UNAVAILABLE" \
  --option _rt_game_env_launch_option=set --option "_rt_game_env_app_user_data_dir=$work/surrogates-user"
check surrogates 0 "again 6/6 12" "[vantri run] state UNAVAILABLE" \
  --option _rt_game_env_launch_option=again --option "_rt_game_env_app_user_data_dir=$work/surrogates-user"

package deep <<'JS'
// Chains of directories near the length a path may have: past it, refused at the call (a
// mkdirSync, a rename that would move a tree past it, an unzip); within it, made and read. Then
// it waits for rt-user:/go, which the test makes once it has put a chain deeper than any path
// can name into the user directory, and exits: the run's clean-up has to remove that too.
var rt = loadRuntime(), fsm = rt.getFileSystemManager(), out = [];
function chain(n) { return new Array(n + 1).join('d/'); }
function code(r) { return r === undefined ? 'ok' : r.split(' rt-user:/')[0].split(' , ')[0]; }
out.push('2100 ' + code(fsm.mkdirSync('rt-user:/a/' + chain(2100), true)) + ' ' + code(fsm.accessSync('rt-user:/a')));
out.push('1900 ' + code(fsm.mkdirSync('rt-user:/b/' + chain(1900), true)) + ' ' +
         code(fsm.accessSync('rt-user:/b/' + chain(1900))));
fsm.mkdirSync('rt-user:/c/' + chain(150), true);
out.push('rename ' + code(fsm.renameSync('rt-user:/b', 'rt-user:/c/' + chain(150) + 'b')) + ' ' +
         code(fsm.accessSync('rt-user:/b')));
var st = fsm.statSync('rt-user:/b', true);
out.push('stat ' + Object.keys(st).length + ' ' + st['/'].isFile);
fsm.unzip({ zipFilePath: 'long.zip', targetPath: 'rt-user:/z', complete: function (r) {
  out.push('unzip ' + r.errMsg);
  wait();
} });
var until = Date.now() + 60000;
function wait() {
  if (fsm.accessSync('rt-user:/go') === undefined) return rt._exitApplication(out.join(' | '));
  if (Date.now() > until) return rt._exitApplication('never told');
  setTimeout(wait, 5);
}
JS
/usr/bin/python3 -c "import zipfile, sys
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('/'.join(['n' * 200] * 21) + '/x.txt', 'far')" "$work/deep/long.zip"
cat >"$work/deeper.py" <<'PY'
# A chain deeper than a path can name, each level made from the directory above it.
import os, sys
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_DIRECTORY)
for i in range(3000):
    os.mkdir("deeper", dir_fd=fd)
    next_fd = os.open("deeper", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
    os.close(fd)
    fd = next_fd
os.close(os.open("leaf.txt", os.O_WRONLY | os.O_CREAT, 0o600, dir_fd=fd))
open(os.path.join(sys.argv[1], "go"), "w").close()
PY
"$top/vantri" run "$work/deep" --seconds 120 >"$work/deep.out" 2>"$work/deep.err" &
pid=$!
for _ in $(seq 600); do compgen -G "$work/java-tmp/vantri-run-*/user" >/dev/null && break; sleep 0.05; done
/usr/bin/python3 "$work/deeper.py" "$(compgen -G "$work/java-tmp/vantri-run-*/user" | head -1)" || fail "deep: no chain made"
wait "$pid"
got=$?
[ "$got" = 0 ] || { fail "deep: exit status $got"; sed 's/^/  | /' "$work/deep.err" | tail -30 >&2; }
deep_says='2100 unknown error occurred fail no such file or directory | 1900 ok ok | rename unknown error occurred ok | stat 1901 false | unzip unknown error occurred (refused: a path longer than the system names)'
[ "$(cat "$work/deep.out")" = "$deep_says" ] || fail "deep: stdout '$(cat "$work/deep.out")', expected '$deep_says'"
grep -qE "could not remove|Exception" "$work/deep.err" \
  && fail "deep: the clean-up failed: $(grep -E "could not remove|Exception" "$work/deep.err" | head -3)"
[ -z "$(ls -A "$work/java-tmp")" ] || fail "deep: the run left its scratch directory: $(ls -A "$work/java-tmp")"

exit $((failures > 0))
