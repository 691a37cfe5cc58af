#!/usr/bin/env bash
# Hostile game packages through `./vantri run` against the build in $1, one per fault that a new
# user would meet: each run's exit status and output are checked.
#   start failures (status 1 at once, with the reason), entry scripts that throw (the game goes
#   on, status 1 at its end), positions and stacks of uncaught errors
#   and rejections, every console line of the game and its worker in order, worker
#   termination, heap exhaustion (status 3), text with a NUL inside, sub-package completions,
#   malformed game.json files, command-line checks, zipped packages, state names.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1  # the checks read the log
. "$top/tests/support/common/temp_dir.sh" robust-run
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# package NAME: makes $work/NAME and reads its game.js from stdin.
package() { mkdir -p "$work/$1"; cat >"$work/$1/game.js"; }
# run NAME STATUS ARGS...: runs $work/NAME (a budget far beyond the test's time-out: a run that
# waited for it fails the test); keeps stdout and stderr in $work/NAME.out and .err.
run() {
  local name="$1" want="$2"; shift 2
  "$top/vantri" run "$work/$name" --seconds 600 "$@" >"$work/$name.out" 2>"$work/$name.err"
  local got=$?
  [ "$got" = "$want" ] || { fail "$name: exit status $got, expected $want"; sed 's/^/  | /' "$work/$name.err" | tail -30 >&2; }
}
says() {  # NAME TEXT: stdout is exactly TEXT
  local got; got="$(cat "$work/$1.out")"
  [ "$got" = "$2" ] || { fail "$1: stdout '$got', expected '$2'"; sed 's/^/  | /' "$work/$1.err" | tail -20 >&2; }
}
logs() { grep -qF -- "$2" "$work/$1.err" || fail "$1: stderr lacks '$2'"; }
lacks() { ! grep -qF -- "$2" "$work/$1.err" || fail "$1: stderr has '$2'"; }

# --- Start failures: status 1 at once, with the reason; nothing of the game runs on. ---
printf 'var a = 1;\nvar b = ;\nloadRuntime()._exitApplication("ran");\n' | package syntax
run syntax 1
logs syntax "[vantri run] fail to execute start: game.js:2:9: Uncaught SyntaxError: Unexpected token ';'"
says syntax ""
# An entry script that throws at its top level: an uncaught error like any other (logged with
# its stack, _onError, __errorHandler), and the game goes on: onload runs, a timer set before the
# throw fires. The run says so at once and ends with status 1 when the game ends.
package throws <<'JS'
var rt = loadRuntime();
var seen = [];
window.__errorHandler = function (file, line, message) { seen.push('handler:' + file + ':' + line + ':' + message); };
rt._onError = function (location, message) { seen.push('onError:' + location + ':' + message); };
window.onload = function () { seen.push('onload'); };
setTimeout(function () { seen.push('timer'); rt._exitApplication(seen.join(' ')); }, 0);
function f() {
  throw new Error('boom');
}
f();
JS
run throws 1
says throws "onError:game.js:8:9:Uncaught Error: boom handler:game.js:8:Uncaught Error: boom onload timer"
logs throws "[vantri run] uncaught error in an entry script: game.js:8:9: Uncaught Error: boom"
logs throws "ERROR: Uncaught Error: boom, location: game.js:8:9"
logs throws "[0]f@game.js:8"
logs throws "[1]anonymous@game.js:10"
lacks throws "fail to execute start"
# At the budget too: status 1, and what the game set up before the throw ran.
printf 'setTimeout(function () { console.log("timer ran"); }, 0);\nthrow new Error("late");\n' | package throws-budget
"$top/vantri" run "$work/throws-budget" --seconds 1 >"$work/throws-budget.out" 2>"$work/throws-budget.err"
got=$?
[ "$got" = 1 ] || fail "throws-budget: exit status $got, expected 1"
says throws-budget "timer ran"
logs throws-budget "[vantri run] uncaught error in an entry script: game.js:2:7: Uncaught Error: late"
# An entry script that is a link out of the package is refused by the package's bundle.
mkdir -p "$work/outside" "$work/link"
echo 'loadRuntime()._exitApplication("outside ran");' >"$work/outside/game.js"
ln -s "$work/outside/game.js" "$work/link/game.js"
run link 1
logs link "[vantri run] fail to execute start: Can't find file game.js"
says link ""
# An empty entry script is no failure: the budget ends the run.
: | package empty
"$top/vantri" run "$work/empty" --seconds 0.5 >"$work/empty.out" 2>"$work/empty.err" || fail "empty: status $?"

# --- Uncaught errors after the start and unhandled rejections: real position, stack. ---
package late <<'JS'
var rt = loadRuntime();
function later() {
  null.x;
}
setTimeout(later, 0);
function reject() { return Promise.reject(new Error('nope')); }
reject();
Promise.reject(new Error('handled')).catch(function () {});
setTimeout(function () { rt._exitApplication('went on'); }, 50);
JS
run late 0
says late "went on"
logs late "ERROR: Uncaught TypeError: Cannot read properties of null (reading 'x'), location: game.js:3:8"
logs late "[0]later@game.js:3"
logs late "ERROR: Uncaught (in promise) Error: nope, location: game.js:6:43"
lacks late "Error: handled"

# --- Console: every line of the game and its worker, in order, text whole, before the exit. ---
package burst <<'JS'
for (var i = 0; i < 100000; ++i) console.log('line ' + i);
console.warn('%d%% done', 100);
loadRuntime()._exitApplication('done');
JS
run burst 0
{ seq 0 99999 | sed "s/.*/line &/"; echo "warn: 100%% done"; echo done; } >"$work/burst.expected"
cmp -s "$work/burst.expected" "$work/burst.out" || fail "burst: stdout differs from the expected $(wc -l <"$work/burst.expected") lines ($(wc -l <"$work/burst.out") printed)"
# The closing lines come after the console output: the last state report after the last line.
# (The process's closing line, the time from the game's end, comes after it.)
grep -vF "[vantri run] the process ends " "$work/burst.err" | tail -1 | grep -qF "[vantri run] state UNAVAILABLE" \
  || fail "burst: the run's last line is not the final state"
tail -1 "$work/burst.err" | grep -qE '^\[vantri run\] the process ends [0-9.]+ ms after the game.s end$' \
  || fail "burst: no closing line: $(tail -1 "$work/burst.err")"

package talk <<'JS'
var rt = loadRuntime();
console.log('game before');
var w = rt.createWorker('workers/talk.js');
w._handleMessage = function (t) {
  console.log('game got ' + t);
  if (t === 'bye') rt._onExitApplication = function () { console.log('exiting'); };
  if (t === 'bye') rt._exitApplication('end');
};
w._postMessage('hi');
JS
mkdir -p "$work/talk/workers"
echo '{"workers": "workers"}' >"$work/talk/game.json"
cat >"$work/talk/workers/talk.js" <<'JS'
console.log('worker start');
worker._handleMessage = function (t) { console.error('worker got', t); worker._postMessage('bye'); };
JS
run talk 0
says talk "game before
[worker] worker start
[worker] error: worker got hi
game got bye
end
exiting"

# --- Worker termination: the queue is dropped, running script stops, no reply leaks over. ---
package terminate <<'JS'
var rt = loadRuntime();
var results = [];
var phase = 0;
var w = rt.createWorker('workers/slow.js');
w._handleMessage = function (t) {
  if (t !== 'started') return;
  for (var i = 0; i < 500; ++i) w._postMessage('m' + i);
  var end = Date.now() + 100; while (Date.now() < end) {}
  var answered = 0;
  w._handleMessage = function () { ++answered; };
  w._terminate();
  results.push('busy:' + (answered < 50));
  spin();
};
function spin() {
  var s = rt.createWorker('workers/spin.js');
  s._handleMessage = function () {
    s._terminate();
    results.push('spin:ended');
    replaced();
  };
}
// The old worker's answers wait in the game's queue while it is replaced: none reaches the new.
function replaced() {
  var old = rt.createWorker('workers/echo.js');
  old._handleMessage = function (t) {
    if (t !== 'echo:started') return;
    for (var i = 0; i < 100; ++i) old._postMessage('old' + i);
    var end = Date.now() + 300; while (Date.now() < end) {}
    old._terminate();
    var got = [];
    var fresh = rt.createWorker('workers/quiet.js');
    fresh._handleMessage = function (t) {
      got.push(t);
      if (t === 'quiet:pong') {
        results.push('new:' + got.join(','));
        rt._exitApplication(results.join(' '));
      }
    };
    fresh._postMessage('ping');
  };
  old._postMessage('started');
}
JS
mkdir -p "$work/terminate/workers"
echo '{"workers": "workers"}' >"$work/terminate/game.json"
cat >"$work/terminate/workers/slow.js" <<'JS'
worker._handleMessage = function (t) {
  var end = Date.now() + 20; while (Date.now() < end) {}
  worker._postMessage('done:' + t);
};
worker._postMessage('started');
JS
echo "worker._postMessage('spinning'); for (;;) {}" >"$work/terminate/workers/spin.js"
echo "worker._handleMessage = function (t) { worker._postMessage('echo:' + t); };" >"$work/terminate/workers/echo.js"
echo "worker._handleMessage = function (t) { worker._postMessage('quiet:pong'); };" >"$work/terminate/workers/quiet.js"
run terminate 0
says terminate "busy:true spin:ended new:quiet:pong"
lacks terminate "Runtime receive unhandled message"

# --- Heap exhaustion: a fatal error of the game, status 3, in the game and in a worker. ---
package heap <<'JS'
console.log('filling');
setTimeout(function () { var hoard = []; for (;;) hoard.push(new Array(100000).fill(1.5)); }, 0);
JS
VANTRI_V8_FLAGS=--max-old-space-size=32 run heap 3
logs heap "[vantri run] fatal error: is heap out of memory, from heap: true"
says heap "filling"
echo 'loadRuntime().createWorker("workers/hoard.js");' | package workerheap
mkdir -p "$work/workerheap/workers"
echo '{"workers": "workers"}' >"$work/workerheap/game.json"
echo 'var hoard = []; for (;;) hoard.push(new Array(100000).fill(1.5));' >"$work/workerheap/workers/hoard.js"
VANTRI_V8_FLAGS=--max-old-space-size=32 run workerheap 3
logs workerheap "[vantri run] fatal error: worker: is heap out of memory, from heap: true"

# --- Text with a NUL inside: crosses whole; a path or key holding one names nothing (require,
# the file-system manager, feature keys, sub-package names). ---
package nul <<'JS'
var rt = loadRuntime();
var out = [];
console.log('a\0b');
out.push('require:' + typeof require('lib/ok.js\0../../x'), 'plain:' + require('lib/ok.js'));
out.push('fsm:' + rt.getFileSystemManager().readFileSync('lib/ok.js\0../../x', 'utf8').errMsg.split('\0').join('|'));
out.push('feature:' + rt.setFeature('canvas.context2d.premultiply_image_data\0junk', 1) + ',' +
         rt.getFeature('canvas.context2d.premultiply_image_data'));
rt._onLoadSubpackageFinished = function (r) { out.push('sub:' + r.isSuccess + ':' + r.errMsg); };
rt._loadSubpackage({ name: 'stage\0junk' });
var w = rt.createWorker('workers/echo.js');
w._handleMessage = function (t) {
  out.push('worker:' + t.length + ':' + t.split('\0').join('|'));
  rt._exitApplication(out.join(' '));
};
w._postMessage('nul\0end');
JS
mkdir -p "$work/nul/workers" "$work/nul/lib" "$work/nul/stage"
echo '{"workers": "workers", "subpackages": [{"name": "stage", "root": "stage"}]}' >"$work/nul/game.json"
echo "worker._handleMessage = function (t) { worker._postMessage(t); };" >"$work/nul/workers/echo.js"
echo "'ok'" >"$work/nul/lib/ok.js"
echo "console.log('stage ran');" >"$work/nul/stage/main.js"
echo '{"subpackages": ["stage"]}' >"$work/nul/detail.json"
run nul 0 --option _rt_game_env_app_detail_path="$work/nul/detail.json"
printf "a\0b\nrequire:undefined plain:ok fsm:fail no such file or directory lib/ok.js|../../x feature:false,0 sub:false:loadSubpackage:fail module not found worker:7:nul|end\n" \
  >"$work/nul.expected"
cmp -s "$work/nul.expected" "$work/nul.out" || fail "nul: stdout '$(cat -v "$work/nul.out")'"
logs nul "Can't find file lib/ok.js\\0../../x"
logs nul "Failed to execute 'setFeature': Value 'canvas.context2d.premultiply_image_data' is invalid of argument 'key'."

# --- Sub-packages: every load ends with exactly one completion. ---
package subpackages <<'JS'
var rt = loadRuntime();
var results = [];
rt._onLoadSubpackageFinished = function (r) {
  results.push(r.name + ':' + r.isSuccess + ':' + r.errMsg);
  if (results.length === 4) rt._exitApplication(results.join(' '));
};
['absolute', 'climbing', 'remote', 'nowhere'].forEach(function (n) { rt._loadSubpackage({ name: n }); });
JS
cat >"$work/subpackages/game.json" <<'JSON'
{"subpackages": [{"name": "absolute", "root": "/etc"}, {"name": "climbing", "root": "../outside"},
                 {"name": "remote", "root": "remote"}]}
JSON
run subpackages 0
# The run's host module answers the remote one after the others: nothing at its source.
says subpackages "absolute:false:loadSubpackage:fail module not found climbing:false:loadSubpackage:fail module not found nowhere:false:loadSubpackage:fail module not found remote:false:loadSubpackage:fail remote is not at the source"

# --- game.json: a byte-order mark is accepted; one that does not parse is reported, with where. ---
version='var v = typeof __vantriCompatibleScript === "undefined" ? "2.0.0 read" : "ignored"; loadRuntime()._exitApplication(v);'
for name in bom truncated array trailing; do echo "$version" | package "json-$name"; done
printf '\xef\xbb\xbf{"runtimeVersion": "2.0.0"}\n' >"$work/json-bom/game.json"
printf '{\n  "runtimeVersion": "2.0.0",\n  "subpackages": [\n' >"$work/json-truncated/game.json"
printf '["runtimeVersion", "2.0.0"]\n' >"$work/json-array/game.json"
printf '{\n  "runtimeVersion": "2.0.0",\n}\n' >"$work/json-trailing/game.json"
run json-bom 0
says json-bom "2.0.0 read"
lacks json-bom "game.json:"
for name in truncated array trailing; do run "json-$name" 0; says "json-$name" "ignored"; done
logs json-truncated "$work/json-truncated/game.json: line 4, column 1: unexpected end of text"
logs json-array "$work/json-array/game.json: the top level is an array, not an object"
logs json-trailing "$work/json-trailing/game.json: line 3, column 1: trailing comma"

# --- The command line: bad budgets and a missing sanitizer list are refused with status 2. ---
args() {  # NAME MESSAGE ARGS...: status 2 and MESSAGE on stderr
  local name="$1" says="$2"; shift 2
  "$top/vantri" "$@" >"$work/$name.out" 2>"$work/$name.err"
  local got=$?
  [ "$got" = 2 ] || fail "$name: exit status $got, expected 2"
  logs "$name" "$says"
}
args seconds-negative "--seconds needs a finite number of 0 or more, got -1" run "$work/late" --seconds -1
args seconds-nan "--seconds needs a finite number of 0 or more, got NaN" run "$work/late" --seconds NaN
args frames-negative "--frames needs a count of 0 or more, got -3" run "$work/late" --frames -3
args sanitize-missing "--sanitize needs a list of sanitizers" build --sanitize
args sanitize-unknown "unknown sanitizer 'memory'" build --sanitize memory

# --- Zipped packages: game.js at the archive's root; entries that climb out are refused. ---
zipup() {  # ZIP DIR [NAME=TEXT...]: zips DIR's files (and extra entries named as given)
  /usr/bin/python3 - "$@" <<'PY'
import os, sys, zipfile
target, root = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(target, 'w') as z:
    for folder, _, files in os.walk(root):
        for f in files:
            p = os.path.join(folder, f)
            z.write(p, os.path.relpath(p, root))
    for extra in sys.argv[3:]:
        name, text = extra.split('=', 1)
        z.writestr(name, text)
PY
}
zipup "$work/talk.zip" "$work/talk"
run talk.zip 0
says talk.zip "$(cat "$work/talk.out")"
mkdir -p "$work/nogame"
zipup "$work/nogame.zip" "$work/nogame" "lib/other.js=1"
run nogame.zip 2
logs nogame.zip "holds no game.js at its root"
zipup "$work/climb.zip" "$work/json-bom" "../escaped.js=1"
run climb.zip 2
logs climb.zip "entry '../escaped.js' lies outside the package"
[ ! -e "$work/escaped.js" ] || fail "climb.zip: an entry was written outside the package"
echo "not a zip" >"$work/junk.zip"
run junk.zip 2
logs junk.zip "is not a package"

# --- State lines name the states. ---
grep -F "[vantri run] state" "$work/late.err" >"$work/late.states"
printf '%s\n' "[vantri run] state WAITING" "[vantri run] state RUNNING" "[vantri run] state PLAYING" \
  "[vantri run] state RUNNING" "[vantri run] state WAITING" "[vantri run] state UNAVAILABLE" >"$work/states.expected"
cmp -s "$work/states.expected" "$work/late.states" || fail "state lines: $(cat "$work/late.states")"
exit $((failures > 0))
