#!/usr/bin/env bash
# WebGL 2 games through `./vantri run` with the shipped library against the build in $1: the
# instanced example (vertex arrays, per-instance and integer attributes, the three draws, a
# PIXEL_PACK_BUFFER read-back), whose draw while loading begins and presents a frame of its own,
# and a package of buffer and query checks.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
packages="$top/tests/desktop/packages"
export VANTRI_BUILD_DIR="$build" VANTRI_RUN_NO_BUILD=1
. "$top/tests/support/common/temp_dir.sh" webgl2-run
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run NAME EXPECTED_STATUS ARGS...
run() {
  local name="$1" want="$2"; shift 2
  timeout 120 "$top/vantri" run "$@" >"$work/$name.out" 2>"$work/$name.err"
  local status=$?
  [ "$status" = "$want" ] || { fail "$name: exit status $status, expected $want"; tail -40 "$work/$name.err" >&2; }
}
# says NAME TEXT: stdout is TEXT (with $'...' escapes as given).
says() {
  local got; got="$(cat "$work/$1.out")"
  [ "$got" = "$2" ] || { fail "$1: stdout differs"; diff <(echo "$2") <(echo "$got") | sed 's/^/  | /' >&2; }
}
# pixel FILE X Y: "R,G,B,A" of the picture's pixel at X, Y from the top left.
pixel() { /usr/bin/python3 "$top/tests/support/common/png_pixel.py" "$@" | cut -d' ' -f2; }
# quads NAME FILE GREY: the four quads' colours at the centre row of a 320x200 picture, and the
# grey between them.
quads() {
  local got="" x
  for x in 40 120 200 280 80; do got="$got $(pixel "$2" "$x" 100)"; done
  [ "$got" = " 255,0,0,255 0,255,0,255 0,0,255,255 255,255,0,255 $3,$3,$3,255" ] || fail "$1: picture$got"
}

quad_line() {
  echo "console.log('instanced: $1 255,0,0,255 0,255,0,255 0,0,255,255 255,255,0,255 between $2,$2,$2,255 error 0')"
}
head_lines="console.log('instanced: WebGL 2.0, WebGL GLSL ES 3.00')
$(quad_line drawArraysInstanced 51)
console.log('instanced: VERTEX_ARRAY_BINDING is the bound vertex array true')
console.log('instanced: through PIXEL_PACK_BUFFER 0,255,0,255')"

# One presented frame: the one the draw made while loading began (its darker grey); animation
# frames only come later.
run first 0 "$top/examples/instanced" --frames 1 --size 320x200 --screenshot "$work/first.png"
says first "$head_lines"
grep -qxF "[vantri run] frames presented 1" "$work/first.err" || fail "first: not one presented frame"
[ -f "$work/first.png" ] && quads first "$work/first.png" 51 || fail "first: no picture"

# Five frames: the three draws in animation frames, each read back, and a fourth. The run ends at
# the fifth present, so the line the last frame's script printed just before it is not waited for.
run frames 0 "$top/examples/instanced" --frames 5 --size 320x200 --screenshot "$work/frames.png"
head -n 7 "$work/frames.out" >"$work/frames-seven.out"
cp "$work/frames.err" "$work/frames-seven.err"
says frames-seven "$head_lines
$(quad_line drawElementsInstanced 102)
$(quad_line drawRangeElements 102)
$(quad_line drawArraysInstanced 102)"
[ -f "$work/frames.png" ] && quads frames "$work/frames.png" 102 || fail "frames: no picture"

# Buffers and queries; the extension list is the driver's, so it is checked apart.
run buffers 0 "$packages/webgl2-buffers" --seconds 30
head -n -2 "$work/buffers.out" >"$work/buffers-checks.out"
cp "$work/buffers.err" "$work/buffers-checks.err"
says buffers-checks "console.log('webgl2: class true,true')
console.log('webgl2: range 16 2,3,4,5 0x0')
console.warn('Failed to execute 'WebGL2RenderingContext.bufferData': buffer overflow')
console.log('webgl2: range past the end 0x501 16')
console.log('webgl2: sub 56 0x0 1,2,3,4,5,6,7,8')
console.warn('Failed to execute 'WebGL2RenderingContext.bufferSubData': buffer overflow')
console.log('webgl2: sub 60 0x501')
console.log('webgl2: copy 0x0 9,11,12,9')
console.warn('Failed to execute 'WebGL2RenderingContext.copyBufferSubData': offset or size < 0')
console.log('webgl2: copy negative 0x501')
console.warn('Failed to execute 'WebGL2RenderingContext.copyBufferSubData': no buffer')
console.log('webgl2: copy nothing bound 0x502')
console.warn('Failed to execute 'WebGL2RenderingContext.getBufferSubData': srcByteOffset < 0')
console.log('webgl2: negative source 0x501')
console.warn('Failed to execute 'WebGL2RenderingContext.dstBuffer': Value is not of type 'ArrayBufferView'.')
console.warn('Failed to execute 'WebGL2RenderingContext.dstBuffer': Value is not of type 'TypeArray'.')
console.warn('Failed to execute 'WebGL2RenderingContext.getBufferSubData': buffer overflow')
console.log('webgl2: destination range 0x501')
console.log('webgl2: indexed true true 16 null 0x0')
console.warn('Failed to execute 'WebGL2RenderingContext.bindBufferBase': index out of range')
console.warn('Failed to execute 'WebGL2RenderingContext.getIndexedParameter': index out of range')
console.log('webgl2: indexed past the table 0x501 null 0x501')
console.warn('Failed to execute 'WebGL2RenderingContext.bindBuffer': buffers bound to non ELEMENT_ARRAY_BUFFER targets can not be bound to ELEMENT_ARRAY_BUFFER target')
console.log('webgl2: array to element 0x502')
console.warn('Failed to execute 'WebGL2RenderingContext.bindBuffer': element array buffers can not be bound to a different target')
console.log('webgl2: element to array 0x502')
console.log('webgl2: element to copy 0x0')
console.warn('Failed to execute 'WebGL2RenderingContext.bindBuffer': buffers bound to non ELEMENT_ARRAY_BUFFER targets can not be bound to ELEMENT_ARRAY_BUFFER target')
console.log('webgl2: copy back to element 0x502')
console.warn('Failed to execute 'WebGL2RenderingContext.bindBuffer': element array buffers can not be bound to a different target')
console.log('webgl2: element by way of copy to pack 0x502')
console.warn('Failed to execute 'WebGL2RenderingContext.bindVertexArray': null object, or attempt to use a deleted object')
console.log('webgl2: bind a buffer as vertex array 0x502 null')
console.log('webgl2: strings WebGL 2.0 | WebGL GLSL ES 3.00')
console.log('webgl2: limits true number true true 4294967295 boolean 0x0')"
extensions="$(tail -n 2 "$work/buffers.out" | head -n 1)"
[[ "$extensions" == "console.log('webgl2: extensions null null -1 0 "* ]] || fail "buffers: extensions '$extensions'"
names="${extensions#console.log(\'webgl2: extensions null null -1 0 }"
names="${names%\')}"
IFS=, read -r -a offered <<<"$names"
[ "${#offered[@]}" -gt 0 ] || fail "buffers: no extension offered"
for name in "${offered[@]}"; do
  case "$name" in
    OES_vertex_array_object | ANGLE_instanced_arrays | EXT_sRGB | WEBGL_depth_texture | OES_texture_half_float | \
      OES_texture_float | WEBGL_color_buffer_float | OES_texture_half_float_linear | OES_element_index_uint | \
      EXT_blend_minmax | OES_fbo_render_mipmap)
      fail "buffers: a WebGL 1 extension offered: $name" ;;
  esac
done
[ "$(tail -n 1 "$work/buffers.out")" = "webgl2 done" ] || fail "buffers: no exit reason"

[ "$failures" -eq 0 ] && echo "webgl2 run: all passed"
exit $((failures > 0))
