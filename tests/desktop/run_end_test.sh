#!/usr/bin/env bash
# How runs of `./vantri run` (the build in $1) end, whatever the game does: a game thread held in
# one long native call (a 2D stroke in the host, a GL draw in the driver) past the game's end, a host
# thread that runs out of Java heap, a run's closing line, and the messages of a device file and
# a workers folder that are not there. A table of packages, each with the status and the stderr
# (and stdout) lines it must give.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1  # the checks read the log
. "$top/tests/support/common/temp_dir.sh" run-end
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

package() { mkdir -p "$work/$1"; cat >"$work/$1/game.js"; }

package exits <<'JS'
loadRuntime()._exitApplication('bye');
JS

# 2,000,000 segments in one path, stroked by the host's 2D context: minutes of Java2D. The game
# asks to exit just before, so that its end comes while the game thread is inside the call.
package stroke <<'JS'
var rt = loadRuntime();
var c = rt.createCanvas();
c.width = 256; c.height = 256;
var g = c.getContext('2d');
g.beginPath();
g.moveTo(0, 0);
for (var i = 0; i < 2000000; ++i) g.lineTo((i * 7) % 256, (i * 13) % 256);
rt._exitApplication('stroking');
g.stroke();
console.log('stroked');
JS

# One draw of 2^31-1 instances: the GL call never comes back in a useful time.
package draw <<'JS'
var rt = loadRuntime();
var gl = rt.createCanvas().getContext('webgl2');
function shader(type, src) { var s = gl.createShader(type); gl.shaderSource(s, src); gl.compileShader(s); return s; }
var p = gl.createProgram();
gl.attachShader(p, shader(gl.VERTEX_SHADER, '#version 300 es\nvoid main() { gl_Position = vec4(float(gl_VertexID % 3) - 1.0, float(gl_InstanceID % 2), 0.0, 1.0); }'));
gl.attachShader(p, shader(gl.FRAGMENT_SHADER, '#version 300 es\nprecision mediump float; out vec4 o; void main() { o = vec4(1.0); }'));
gl.linkProgram(p);
gl.useProgram(p);
rt._exitApplication('drawing');
gl.drawArraysInstanced(gl.TRIANGLES, 0, 3, 2147483647);
gl.finish();
console.log('drawn');
JS

# Canvases kept until the host's Java heap (64 MiB here) is gone.
package hoard <<'JS'
var rt = loadRuntime();
var kept = [];
function more() {
  for (var i = 0; i < 20; ++i) {
    var c = rt.createCanvas();
    c.width = 512; c.height = 512;
    c.getContext('2d').fillRect(0, 0, 1, 1);
    kept.push(c);
  }
  setTimeout(more, 0);
}
console.log('hoarding');
more();
JS

package workers <<'JS'
var rt = loadRuntime();
rt._exitApplication('worker: ' + typeof rt.createWorker('workers/w.js'));
JS
mkdir -p "$work/workers/workers"
echo '{"workers": "elsewhere"}' >"$work/workers/game.json"
echo 'worker._postMessage("up");' >"$work/workers/workers/w.js"

# name | status | arguments after the package | stdout | stderr lines (separated by ';')
cases=(
  "exits|0|--seconds 600|bye|[vantri run] state UNAVAILABLE"
  "stroke|3|--seconds 600|stroking|[vantri run] the game did not stop in time (;the game thread is RUNNABLE in ;ModuleContext2DJNI"
  "draw|3|--seconds 600|drawing|[vantri run] the game did not stop in time (;the game thread is RUNNABLE inside the runtime library"
  "hoard|3|--seconds 600|hoarding|[vantri run] fatal error: java.lang.OutOfMemoryError: Java heap space (in the host's thread \"rt-game\")"
  "workers|0|--seconds 600|worker: undefined|createWorker: the workers folder 'elsewhere' of the game configuration is not in the package $work/workers"
  "exits|2|--device $work/absent.json||vantri run: device file $work/absent.json: no such file"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name want args out lines <<<"$entry"
  tag="$name-$want"
  # shellcheck disable=SC2086  # the arguments are words
  VANTRI_JAVA_OPTS="$([ "$name" = hoard ] && echo -Xmx64m)" \
    "$top/vantri" run "$work/$name" $args >"$work/$tag.out" 2>"$work/$tag.err"
  got=$?
  [ "$got" = "$want" ] || { fail "$tag: exit status $got, expected $want"; grep -v " [DI] " "$work/$tag.err" | tail -20 | sed 's/^/  | /' >&2; }
  [ "$(cat "$work/$tag.out")" = "$out" ] || fail "$tag: stdout '$(head -c 300 "$work/$tag.out")', expected '$out'"
  IFS=';' read -r -a wanted <<<"$lines"
  for line in "${wanted[@]}"; do
    grep -qF -- "$line" "$work/$tag.err" || fail "$tag: stderr lacks '$line'"
  done
  # Every run that got as far as a game ends with the closing line, however it ended.
  if [ "$want" != 2 ]; then
    tail -1 "$work/$tag.err" | grep -qE "^\[vantri run\] the process ends [0-9.]+ ms after the game's end$" \
      || fail "$tag: the last line is not the closing line: $(tail -1 "$work/$tag.err")"
  fi
done
exit $((failures > 0))
