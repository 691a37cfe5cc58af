#!/usr/bin/env bash
# The run command's frames against the build in $1: packages that draw through the canvas and
# the WebGL bindings (examples/clear, examples/triangle, examples/texture) run with the shipped
# library; --frames ends the run after that many presented frames, --screenshot writes the last
# one, --size sizes the surface. The test build of the library (com.vantri.game.testing.ProbeRun,
# tests/graphics/draw_probe.h) draws in another size. With the shipped library too: the core
# assets served as the application package, a game that draws nothing, worker timers and a
# remote sub-package through the host's module, and the context's queries and extensions
# (packages/webgl-extensions) over both builds.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
packages="$top/tests/desktop/packages"
export VANTRI_BUILD_DIR="$build" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1
. "$top/tests/support/common/temp_dir.sh" frames-run
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# check NAME EXPECTED_STATUS STATUS
check() {
  [ "$3" = "$2" ] || { fail "$1: exit status $3, expected $2"; sed 's/^/  | /' "$work/$1.err" | tail -40 >&2; }
}
# probe_run NAME EXPECTED_STATUS ARGS...: the run command over the test build of the library.
probe_run() {
  local name="$1" want="$2"; shift 2
  timeout 120 java -Djava.library.path="$build/tests/support/jvm/probe:$build/platform" \
    -cp "$build/host/vantri_host.jar:$build/tests/support/jvm/vantri_jvm_support.jar" \
    com.vantri.game.testing.ProbeRun --core-assets "$top/host/assets" "$@" >"$work/$name.out" 2>"$work/$name.err"
  check "$name" "$want" $?
}
# run NAME EXPECTED_STATUS ARGS...: `./vantri run` with the shipped library.
run() {
  local name="$1" want="$2"; shift 2
  timeout 120 "$top/vantri" run "$@" >"$work/$name.out" 2>"$work/$name.err"
  check "$name" "$want" $?
}
has() { grep -qF -- "$2" "$work/$1.err" || fail "$1: stderr lacks '$2'"; }
lacks() { ! grep -qF -- "$2" "$work/$1.err" || fail "$1: stderr has '$2'"; }
says() {
  local got; got="$(cat "$work/$1.out")"
  [ "$got" = "$2" ] || { fail "$1: stdout '$got', expected '$2'"; sed 's/^/  | /' "$work/$1.err" | tail -20 >&2; }
}
# png FILE [X Y]: "WIDTHxHEIGHT R,G,B,A" of the picture's pixel at X, Y from the top left (the
# top-left one by default; 8-bit RGBA, not interlaced).
png() { /usr/bin/python3 "$top/tests/support/common/png_pixel.py" "$@"; }

# A drawing package: 120 presented frames, the last one written.
run clear 0 "$top/examples/clear" --frames 120 --screenshot "$work/clear.png"
has clear "[vantri run] screenshot $work/clear.png"
presented="$(sed -n 's/^\[vantri run\] frames presented \([0-9]*\)$/\1/p' "$work/clear.err")"
[ "$presented" = 120 ] || fail "clear: presented '$presented' frames, expected 120"
grep -q "^clear: [0-9]* frames in [0-9]* ms$" "$work/clear.out" || fail "clear: no frame-rate line"
lacks clear "create default assets bundle error"
if [ -f "$work/clear.png" ]; then
  picture="$(png "$work/clear.png")"
  # A full hue: one channel at 255 and opaque.
  [[ "$picture" =~ ^1280x720\ ([0-9]+),([0-9]+),([0-9]+),255$ ]] && [[ ",${picture#* }," == *,255,* ]] \
    || fail "clear: picture '$picture'"
else
  fail "clear: no picture"
fi

# A triangle drawn in animation frames through the WebGL bindings, with drawArrays and with
# drawElements over an index buffer: readPixels finds its colour at the centre and the clear
# colour in a corner, and the picture shows the same.
run triangle 0 "$top/examples/triangle" --frames 30 --size 320x200 --screenshot "$work/triangle.png"
says triangle "triangle: drawArrays centre 255,0,0,255 corner 0,0,255,255 error 0
triangle: drawElements centre 255,0,0,255 corner 0,0,255,255 error 0"
has triangle "[vantri run] screenshot $work/triangle.png"
if [ -f "$work/triangle.png" ]; then
  [ "$(png "$work/triangle.png" 160 100)" = "320x200 255,0,0,255" ] || fail "triangle: centre $(png "$work/triangle.png" 160 100)"
  [ "$(png "$work/triangle.png" 2 2)" = "320x200 0,0,255,255" ] || fail "triangle: corner $(png "$work/triangle.png" 2 2)"
else
  fail "triangle: no picture"
fi

# Textures through the WebGL bindings, read back with readPixels: a 2x2 array texture on a quad
# (as it is and flipped), a short view refused, a render to a texture with a depth renderbuffer,
# a 2D canvas filled red by its 2D context, an ImageData of the 2x2 texels, and a decoded PNG uploaded through the runtime script's texImage2D(..., image),
# refused before it has loaded; the picture shows the image's texels in its quadrants.
run texture 0 "$top/examples/texture" --frames 60 --size 320x200 --screenshot "$work/texture.png"
says texture "texture: array 255,0,0,255 0,255,0,255 0,0,255,255 255,255,255,255 error 0
texture: flipped 0,0,255,255 255,255,255,255 255,0,0,255 0,255,0,255 error 0
warn: Failed to execute 'WebGLRenderingContext.texImage2D': ArrayBufferView not big enough for request
texture: short view error 1282
texture: framebuffer complete true same objects true depth kept 0,255,0,255 drawn 0,255,0,255 error 0
texture: canvas 255,0,0,255 error 0
texture: ImageData 255,0,0,255 0,255,0,255 0,0,255,255 255,255,255,255 error 0
warn: Failed to execute 'WebGLRenderingContext.texImage2D': invalid source
texture: image before load error 1281
texture: image 255,0,0,255 0,255,0,255 0,0,255,255 255,255,255,255 error 0"
if [ -f "$work/texture.png" ]; then
  # The picture's rows run from the top: the image's bottom texels (blue, white) are at its top.
  [ "$(png "$work/texture.png" 80 50)" = "320x200 0,0,255,255" ] || fail "texture: top left $(png "$work/texture.png" 80 50)"
  [ "$(png "$work/texture.png" 240 150)" = "320x200 0,255,0,255" ] || fail "texture: bottom right $(png "$work/texture.png" 240 150)"
else
  fail "texture: no picture"
fi

# The frames keep the display's pace: in 5 s of a game's clock, from its first frame, at most
# one frame a grid point of the 60 Hz display (301 of them), none with a timestamp ahead of the
# clock or not after the one before. The frames it sees are what the run presented.
run grid 0 "$packages/frame-grid" --seconds 30
grid="$(cat "$work/grid.out")"
if [[ "$grid" =~ ^frame-grid:\ frames\ ([0-9]+)\ ahead\ 0\ repeated\ 0$ ]]; then
  [ "${BASH_REMATCH[1]}" -le 301 ] || fail "grid: ${BASH_REMATCH[1]} frames in 5 s at 60 Hz"
  has grid "[vantri run] frames presented ${BASH_REMATCH[1]}"
else
  fail "grid: '$grid'"
fi

# A batch of WebGL commands flushed while the game loads begins a frame as a draw does: the
# animation frames that follow run (120 of them, then the game exits), and a batch alone is
# presented.
run batch 0 "$packages/frame-batch" --seconds 30
says batch "frame-batch: 120 animation frames"
run batch-only 0 "$packages/frame-batch" --option _rt_game_env_launch_option=batch-only --frames 1 --seconds 30 \
  --screenshot "$work/batch-only.png"
has batch-only "[vantri run] frames presented 1"
[ -f "$work/batch-only.png" ] && [ "$(png "$work/batch-only.png")" = "1280x720 255,0,0,255" ] \
  || fail "batch-only: picture $(png "$work/batch-only.png" 2>&1)"

# Sizes: one past the largest the machine's GL draws on is refused before the game starts
# (status 2); one at it runs, and the count printed is the frames that ended the run.
run huge 2 "$top/examples/clear" --size 100000x100000 --frames 3
largest="$(sed -n 's/^vantri run: --size 100000x100000 is larger than the GL can draw on (at most \([0-9]*\)x[0-9]*)$/\1/p' \
  "$work/huge.err")"
lacks huge "[vantri run] state"
if [ -n "$largest" ]; then
  run wide 2 "$top/examples/clear" --size "$((largest + 1))x16" --frames 3
  has wide "vantri run: --size $((largest + 1))x16 is larger than the GL can draw on"
  run widest 0 "$top/examples/clear" --size "${largest}x16" --frames 3 --screenshot "$work/widest.png"
  has widest "[vantri run] frames presented 3"
  lacks widest "no frame presented"
  [ -f "$work/widest.png" ] && [[ "$(png "$work/widest.png")" == "${largest}x16 "* ]] \
    || fail "widest: picture $(png "$work/widest.png" 2>&1)"
else
  fail "huge: no refusal naming the largest size"
fi

# Another size.
probe_run small 0 "$top/examples/clear" --frames 3 --size 320x200 --screenshot "$work/small.png"
[ -f "$work/small.png" ] && [[ "$(png "$work/small.png")" == 320x200\ * ]] || fail "small: picture $(png "$work/small.png" 2>&1)"
run badsize 2 "$top/examples/clear" --size 320 --frames 1
has badsize "--size needs WxH"
run zerosize 2 "$top/examples/clear" --size 0x10 --frames 1
has zerosize "--size needs a width and a height of 1 or more"

# The context's queries and extensions in a game, which clears green and then exits with its
# results; the refused instanced draws warn on the console before them. Over the test build and
# over the shipped library.
extensions="warn: Failed to execute 'ANGLE_instanced_arrays.drawArraysInstancedANGLE': no valid shader program in use
warn: Failed to execute 'ANGLE_instanced_arrays.drawArraysInstancedANGLE': primCount < 0
class:true,true webgl2:null strings:WebGL 1.0|WebGL GLSL ES 1.0|\"\"|true\
 attributes:{\"alpha\":true,\"antialias\":false,\"depth\":true,\"stencil\":true,\"preserveDrawingBuffer\":false}\
 before:null,null astc:ldr,true,28,93b0,93dd offered:true,true,bad= none:null,null,null vao:true,null,34229,true\
 instanced:1282,1281,0,FRAMES,true"
probe_run extensions 0 "$packages/webgl-extensions" --seconds 30 --screenshot "$work/extensions.png"
says extensions "${extensions/FRAMES/1}"
[ -f "$work/extensions.png" ] && [ "$(png "$work/extensions.png")" = "1280x720 0,255,0,255" ] \
  || fail "extensions: picture $(png "$work/extensions.png" 2>&1)"
# The same with the shipped library, which has no probe to count the frame the draw began.
run extensions-shipped 0 "$packages/webgl-extensions" --seconds 30
says extensions-shipped "${extensions/FRAMES/0}"

# A game that draws nothing: no frame, no screenshot (status 4), and a notice while --frames
# waits.
run nothing 4 "$top/examples/hello" --frames 5 --seconds 6 --screenshot "$work/none.png"
has nothing "[vantri run] no frame presented after 5 s: the game has drawn nothing"
has nothing "[vantri run] no screenshot: no frame was presented"
has nothing "[vantri run] frames presented 0"
lacks nothing "create default assets bundle error"
[ -e "$work/none.png" ] && fail "nothing: a picture was written"

# Workers have the timers of the game.
run workertimers 0 "$packages/worker-timers" --seconds 30
says workertimers "early,late12 ticks:3"

# A remote sub-package comes through the host's module, copied into the package directory.
cp -r "$packages/remote-subpackage/game" "$work/subgame"
run remote 0 "$work/subgame" --seconds 30 --subpackages "$packages/remote-subpackage/remote"
says remote "stage:true:load subpackage success | 0,100 | stage ran"
exit $((failures > 0))
