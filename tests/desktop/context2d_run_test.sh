#!/usr/bin/env bash
# 2D context games through `./vantri run` against the build in $1:
#   colours: each colour text of the table below filled and read back with getImageData
#     (straight alpha), the CSS Color 4 forms beside the older ones, and a global alpha that
#     NaN and the infinities leave as it was;
#   canvases: a game that drops 4,000 canvases of 512x512 (a bitmap of 1 MiB each in the host,
#     whose Java heap holds 256 MiB here) makes them all and ends with status 0: the engine weighs
#     the canvases by their pixels and collects them, and the host's bitmaps go with them.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1
. "$top/tests/support/common/temp_dir.sh" context2d-run
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# package NAME: makes $work/NAME and reads its game.js from stdin.
package() { mkdir -p "$work/$1"; cat >"$work/$1/game.js"; }
# run NAME STATUS ARGS...: runs $work/NAME (at most 120 s); keeps stdout and stderr in
# $work/NAME.out and .err.
run() {
  local name="$1" want="$2"; shift 2
  timeout -k 10 120 "$top/vantri" run "$work/$name" "$@" >"$work/$name.out" 2>"$work/$name.err"
  local got=$?
  [ "$got" = "$want" ] || { fail "$name: exit status $got, expected $want"; sed 's/^/  | /' "$work/$name.err" | tail -30 >&2; }
}

# --- Colours: text | the pixel read back (R,G,B,A straight). ---
colours="$(cat <<'EOT'
#0f0|0,255,0,255
#00ff00|0,255,0,255
#0f08|0,255,0,136
#00ff0080|0,255,0,128
#ffffffff|255,255,255,255
#FFFFFF00|0,0,0,0
rgb(0 255 0)|0,255,0,255
rgb(0 255 0 / 50%)|0,255,0,128
rgba(0 0 255 / 0.25)|0,0,255,64
rgb(100% 0% 0%)|255,0,0,255
hsl(120 100% 50%)|0,255,0,255
hsl(240deg 100% 50% / 50%)|0,0,255,128
hsla(0.5turn 100% 50%)|0,255,255,255
rgb(0, 255, 0)|0,255,0,255
rgba(255, 0, 0, 0.5)|255,0,0,128
rgba(255, 0, 0, 50%)|255,0,0,128
hsla(120, 100%, 50%, 0.5)|0,255,0,128
R E D|255,0,0,255
rgb(0 255, 0)|0,0,0,255
rgb(0 255 0 0)|0,0,0,255
#12345g78|0,0,0,255
nonsense|0,0,0,255
EOT
)"
{
  printf 'var texts = %s;\n' "$(cut -d'|' -f1 <<<"$colours" | /usr/bin/python3 -c 'import json, sys; print(json.dumps(sys.stdin.read().splitlines()))')"
  cat <<'JS'
var rt = loadRuntime();
var canvas = rt.createCanvas();
canvas.width = 8;
canvas.height = 8;
var ctx = canvas.getContext('2d');
function pixel() { return ctx.getImageData(1, 1, 1, 1).data.join(','); }
texts.forEach(function (text) {
  ctx.clearRect(0, 0, 8, 8);
  ctx.fillStyle = text;
  ctx.fillRect(0, 0, 4, 4);
  console.log(text + '|' + pixel());
});
[NaN, Infinity, -Infinity, 1.5, -0.5].forEach(function (alpha) {
  ctx.globalAlpha = 0.5;
  ctx.globalAlpha = alpha;
  ctx.clearRect(0, 0, 8, 8);
  ctx.fillStyle = 'red';
  ctx.fillRect(0, 0, 4, 4);
  console.log('globalAlpha ' + alpha + '|' + ctx.globalAlpha + ' ' + pixel());
});
rt._exitApplication('colours done');
JS
} | package colours
run colours 0 --seconds 120
{
  printf '%s\n' "$colours"
  for alpha in NaN Infinity -Infinity 1.5 -0.5; do echo "globalAlpha $alpha|0.5 255,0,0,128"; done
  echo "colours done"
} >"$work/colours.expected"
diff -u "$work/colours.expected" "$work/colours.out" >"$work/colours.diff" \
  || { fail "colours: the pixels read back differ"; sed 's/^/  | /' "$work/colours.diff" >&2; }

# --- Canvases: 4,000 dropped ones, then the game waits for its budget. ---
package canvases <<'JS'
var rt = loadRuntime();
var made = 0;
function some() {
  for (var i = 0; i < 100; ++i, ++made) {
    var canvas = rt.createCanvas();
    canvas.width = 512;
    canvas.height = 512;
    var ctx = canvas.getContext('2d');
    ctx.fillStyle = '#0f0';
    ctx.fillRect(0, 0, 512, 512);
  }
  if (made < 4000) { setTimeout(some, 0); return; }
  console.log('made ' + made);
  rt._exitApplication('made them');
}
some();
JS
# The game ends itself once it has made them all; the budget is only for a run that hangs.
JAVA_TOOL_OPTIONS=-Xmx256m run canvases 0 --seconds 100
[ "$(cat "$work/canvases.out")" = "$(printf 'made 4000\nmade them')" ] \
  || { fail "canvases: stdout '$(cat "$work/canvases.out")'"; grep -m5 -i "exception\|error" "$work/canvases.err" | sed 's/^/  | /' >&2; }
! grep -qF "Exception in thread" "$work/canvases.err" \
  || { fail "canvases: a host thread threw"; grep -A8 -F "Exception in thread" "$work/canvases.err" | sed 's/^/  | /' >&2; }

exit $((failures > 0))
