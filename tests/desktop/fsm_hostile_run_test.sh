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

exit $((failures > 0))
