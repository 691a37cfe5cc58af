#!/usr/bin/env bash
# WebGL 2 games through `./vantri run` with the shipped library against the build in $1: the
# instanced example (vertex arrays, per-instance and integer attributes, the three draws, a
# PIXEL_PACK_BUFFER read-back), whose draw while loading begins and presents a frame of its own,
# a package of buffer and query checks, the multisample example (a resolve by blit, onto the
# screen too), a package of framebuffer, renderbuffer and clear checks, the uniform-block example
# (a bufferSubData between frames changes the colour), and a package of transform feedback,
# queries, fences and uniforms.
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
  echo "instanced: $1 255,0,0,255 0,255,0,255 0,0,255,255 255,255,0,255 between $2,$2,$2,255 error 0"
}
head_lines="instanced: WebGL 2.0, WebGL GLSL ES 3.00
$(quad_line drawArraysInstanced 51)
instanced: VERTEX_ARRAY_BINDING is the bound vertex array true
instanced: through PIXEL_PACK_BUFFER 0,255,0,255"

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
says buffers-checks "webgl2: class true,true
webgl2: range 16 2,3,4,5 0x0
warn: Failed to execute 'WebGL2RenderingContext.bufferData': buffer overflow
webgl2: range past the end 0x501 16
webgl2: sub 56 0x0 1,2,3,4,5,6,7,8
warn: Failed to execute 'WebGL2RenderingContext.bufferSubData': buffer overflow
webgl2: sub 60 0x501
webgl2: copy 0x0 9,11,12,9
warn: Failed to execute 'WebGL2RenderingContext.copyBufferSubData': offset or size < 0
webgl2: copy negative 0x501
warn: Failed to execute 'WebGL2RenderingContext.copyBufferSubData': no buffer
webgl2: copy nothing bound 0x502
warn: Failed to execute 'WebGL2RenderingContext.getBufferSubData': srcByteOffset < 0
webgl2: negative source 0x501
warn: Failed to execute 'WebGL2RenderingContext.dstBuffer': Value is not of type 'ArrayBufferView'.
warn: Failed to execute 'WebGL2RenderingContext.dstBuffer': Value is not of type 'TypeArray'.
warn: Failed to execute 'WebGL2RenderingContext.getBufferSubData': buffer overflow
webgl2: destination range 0x501
webgl2: indexed true true 16 null 0x0
warn: Failed to execute 'WebGL2RenderingContext.bindBufferBase': index out of range
warn: Failed to execute 'WebGL2RenderingContext.getIndexedParameter': index out of range
webgl2: indexed past the table 0x501 null 0x501
warn: Failed to execute 'WebGL2RenderingContext.bindBuffer': buffers bound to non ELEMENT_ARRAY_BUFFER targets can not be bound to ELEMENT_ARRAY_BUFFER target
webgl2: array to element 0x502
warn: Failed to execute 'WebGL2RenderingContext.bindBuffer': element array buffers can not be bound to a different target
webgl2: element to array 0x502
webgl2: element to copy 0x0
warn: Failed to execute 'WebGL2RenderingContext.bindBuffer': buffers bound to non ELEMENT_ARRAY_BUFFER targets can not be bound to ELEMENT_ARRAY_BUFFER target
webgl2: copy back to element 0x502
warn: Failed to execute 'WebGL2RenderingContext.bindBuffer': element array buffers can not be bound to a different target
webgl2: element by way of copy to pack 0x502
warn: Failed to execute 'WebGL2RenderingContext.bindVertexArray': null object, or attempt to use a deleted object
webgl2: bind a buffer as vertex array 0x502 null
webgl2: strings WebGL 2.0 | WebGL GLSL ES 3.00
webgl2: limits true number true true 4294967295 boolean 0x0"
extensions="$(tail -n 2 "$work/buffers.out" | head -n 1)"
[[ "$extensions" == "webgl2: extensions null null -1 0 "* ]] || fail "buffers: extensions '$extensions'"
names="${extensions#webgl2: extensions null null -1 0 }"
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

# The multisample example: the resolve read back while loading, then frames whose only drawing
# is the blit of the resolved picture onto the screen (presented, and captured from the screen
# although the game leaves its framebuffer bound for reading).
run multisample 0 "$top/examples/multisample" --frames 2 --size 320x200 --screenshot "$work/multisample.png"
says multisample "multisample: sample counts true true true
multisample: RENDERBUFFER_SAMPLES is the count true, complete true
multisample: single-sample RENDERBUFFER_SAMPLES 0
warn: Failed to execute 'WebGL2RenderingContext.blitFramebuffer': destination framebuffer is multisampled
multisample: blit into the multisampled framebuffer 1282
multisample: resolved 0
multisample: inside 255,0,0,255, outside 0,0,255,255
multisample: blended pixels along the edge all (one: 128,0,128,255)
multisample: frame blit 0 320x200"
if [ -f "$work/multisample.png" ]; then
  [ "$(pixel "$work/multisample.png" 20 180)" = "255,0,0,255" ] || fail "multisample: no triangle on the screen"
  [ "$(pixel "$work/multisample.png" 300 20)" = "0,0,255,255" ] || fail "multisample: no clear colour on the screen"
else
  fail "multisample: no picture"
fi

# Framebuffers, renderbuffers and single-buffer clears: each check's line and the refusals' texts.
run framebuffers 0 "$packages/webgl2-framebuffers" --seconds 30
says framebuffers "webgl2fb: two outputs 255,0,0,255 0,255,0,255 0x8cd5 0x0
warn: Failed to execute 'WebGL2RenderingContext.drawBuffers': more than max draw buffers
webgl2fb: more draw buffers than the limit 0x501
webgl2fb: BACK on the default framebuffer 0x0
warn: Failed to execute 'WebGL2RenderingContext.drawBuffers': the number of buffers is not 1
webgl2fb: two on the default framebuffer 0x502
webgl2fb: clearBufferiv -7,0,70000,1 0x0
webgl2fb: clearBufferiv from srcOffset 1 -9,99,-99,5 0x0
warn: Failed to execute 'WebGL2RenderingContext.clearBufferfv': can only be called on float buffers
webgl2fb: clearBufferfv on an integer buffer 0x502
webgl2fb: clearBufferuiv 4000000000,1,2,3 0x0
warn: Failed to execute 'WebGL2RenderingContext.clearBufferiv': can only be called on signed integer buffers
webgl2fb: clearBufferiv on an unsigned buffer 0x502
webgl2fb: clearBufferfi 0,255,0,255 0,0,255,255 0x8cd5 0x0
webgl2fb: stencil other than 7 0,0,255,255 0x0
webgl2fb: depth-stencil attachment true true 0x0
warn: Failed to execute 'WebGL2RenderingContext.clearBufferfi': invalid drawBuffer
warn: Failed to execute 'WebGL2RenderingContext.clearBufferfi': buffer is not DEPTH_STENCIL
webgl2fb: clearBufferfi refused 0x501
warn: Failed to execute 'WebGL2RenderingContext.renderbufferStorage': EXT_color_buffer_float not enabled
warn: Failed to execute 'WebGL2RenderingContext.getInternalformatParameter': invalid internalformat when EXT_color_buffer_float is not enabled
webgl2fb: RGBA16F before the extensions 0x500 0x8cd6 true 0x500
warn: Failed to execute 'WebGL2RenderingContext.renderbufferStorage': EXT_color_buffer_float not enabled
webgl2fb: with EXT_color_buffer_half_float RGBA16F 0x0 0x8cd5, R32F 0x500 0x8cd6, RG16F samples true 0x0
webgl2fb: RGBA16F with EXT_color_buffer_float 0x0 0x8cd5
webgl2fb: cleared 0.5,2,-1,1 0x0
webgl2fb: R32F with EXT_color_buffer_float 0x0 0x8cd5
webgl2fb: sample counts true true true 0 true 0 0x0
warn: Failed to execute 'WebGL2RenderingContext.getInternalformatParameter': invalid paramter name
warn: Failed to execute 'WebGL2RenderingContext.getInternalformatParameter': invalid target
warn: Failed to execute 'WebGL2RenderingContext.getInternalformatParameter': invalid internal format
webgl2fb: internal-format refusals 0x500
webgl2fb: OBJECT_NAME true null 8 0x0
warn: Failed to execute 'WebGL2RenderingContext.getFramebufferAttachmentParameter': invalid attachment
webgl2fb: refused query null 0x500
webgl2fb: invalidate COLOR_ATTACHMENT0 in six bytes 0x0
warn: Failed to execute 'WebGL2RenderingContext.invalidateFramebuffer': invalid attachment
webgl2fb: invalidate NONE in six bytes 0x500
warn: Failed to execute 'WebGL2RenderingContext.invalidateFramebuffer': more attachments than attachment points
webgl2fb: invalidate more attachments than there are 0x501
webgl2fb: invalidate a part 0x0
warn: Failed to execute 'WebGL2RenderingContext.framebufferRenderBuffer': Least 4 arguments required, but only 3 present.
warn: Failed to execute 'WebGL2RenderingContext.buffers': Value is not of type 'sequence<GLenum>'.
warn: Failed to execute 'WebGL2RenderingContext.values': Value is not of type 'Float32List'.
warn: Failed to execute 'WebGL2RenderingContext.values': Value is not of type 'Int32List'.
warn: Failed to execute 'WebGL2RenderingContext.values': Value is not of type 'Uint32List'.
warn: Failed to execute 'WebGL2RenderingContext.srcOffset': Value is not of type 'number'.
webgl2fb: type refusals 0x0
warn: Failed to execute 'WebGL2RenderingContext.clearBufferfv': invalid array size / srcOffset
warn: Failed to execute 'WebGL2RenderingContext.blitFramebuffer': invalid bit set in mask
warn: Failed to execute 'WebGL2RenderingContext.blitFramebuffer': invalid filter for depth/stencil
warn: Failed to execute 'WebGL2RenderingContext.readBuffer': invalid read buffer
warn: Failed to execute 'WebGL2RenderingContext.framebufferTextureLayer': layer out of range
warn: Failed to execute 'WebGL2RenderingContext.framebufferTextureLayer': texture is neither TEXTURE_3D nor TEXTURE_2D_ARRAY
warn: Failed to execute 'WebGL2RenderingContext.renderbufferStorageMultisample': for integer formats, sample > 0
webgl2fb: refusal texts 0x502
webgl2fb done"

# The uniform-block example: each frame reads the colour the previous frame wrote into the block
# (red, green, blue, red, ...). Frames the run does not count as presented may draw too.
run block 0 "$top/examples/uniform-block" --frames 4 --size 320x200 --screenshot "$work/block.png"
colours=(255,0,0,255 0,255,0,255 0,0,255,255)
{
  echo "block: Paint 32 bytes, colour@0 scale@16"
  echo "block: binding 1 buffer true"
  for f in $(seq 0 15); do
    echo "block: frame $f centre ${colours[$((f % 3))]} outside 51,51,51,255 error 0"
  done
} >"$work/block.want"
lines=$(wc -l <"$work/block.out")
[ "$lines" -ge 6 ] && head -n "$lines" "$work/block.want" | cmp -s - "$work/block.out" ||
  { fail "block: stdout differs"; diff "$work/block.want" "$work/block.out" | sed 's/^/  | /' >&2; }
case "$(pixel "$work/block.png" 160 100) $(pixel "$work/block.png" 2 2)" in
  "255,0,0,255 51,51,51,255" | "0,255,0,255 51,51,51,255" | "0,0,255,255 51,51,51,255") ;;
  *) fail "block: picture" ;;
esac

# Transform feedback, queries, fences, uniforms and blocks; the log goes to stderr for its line of
# the mismatched end.
VANTRI_LOG_STDERR=1 run feedback 0 "$packages/webgl2-feedback" --seconds 60 --size 320x200
busy="warn: Failed to execute 'WebGL2RenderingContext.beginQuery': a query is already active for target, or the query is of another target"
says feedback "webgl2: varying true y 5126 1
webgl2: capture Float32Array[1,2,5,10] 0x0
webgl2: second pass Float32Array[2,5,26,101] 0x0
webgl2: primitives written true 4
webgl2: is transform feedback true false
webgl2: fence true true true
webgl2: deleted fence false
webgl2: uniforms Float32Array[5,6,7,8] number:4000000000 Uint32Array[7,9] Float32Array[1,2,3,4,5,6] Array[true,false,true] number:2 0x0
warn: Failed to execute 'WebGL2RenderingContext.uniform4fv': invalid srcOffset + srcLength
webgl2: past the data 0x501 Float32Array[5,6,7,8]
webgl2: indices Uint32Array 3 4294967295
webgl2: active uniforms Uint32Array[35666,5126] Int32Array[0,-1] Array[false,false]
webgl2: block 0 Light number:2 true 4294967295
warn: Failed to execute 'WebGL2RenderingContext.getActiveUniforms': invalid parameter name
webgl2: name length undefined:undefined 0x500
warn: Failed to execute 'WebGL2RenderingContext.transpose': Value is not of type 'boolean'.
warn: Failed to execute 'WebGL2RenderingContext.varyings': Value is not of type 'sequence<DOMString>'.
warn: Failed to execute 'WebGL2RenderingContext.query': Value is not of type 'WebGLQuery'.
webgl2: mismatched end true 0x502
webgl2: types 0x0
$busy
webgl2: visible query true 0x502 true null
$busy
webgl2: scissored query true 0x502 true null
webgl2: occlusion true false 0x0
webgl2 feedback done"
[ "$(grep -o 'E rt_web_gl: target query is not active' "$work/feedback.err" | wc -l)" = 1 ] ||
  { fail "feedback: the mismatched end is not logged once"; grep -n 'rt_web_gl' "$work/feedback.err" >&2; }

[ "$failures" -eq 0 ] && echo "webgl2 run: all passed"
exit $((failures > 0))
