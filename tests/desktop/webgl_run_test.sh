#!/usr/bin/env bash
# WebGL games through `./vantri run` with the shipped library against the build in $1, each check
# a line of the game's output: a WebGL 1 package (EXT_sRGB's unsized formats, OES_texture_float's
# unsized ones, getUniform of array elements, copies reaching outside the read framebuffer, an
# attribute whose buffer is deleted at the end of a frame, extension constants, negative buffer
# ranges), a WebGL 2 package (uploads without srcOffset, array data of the packed, half-float,
# signed and integer formats sampled back, a conversion that has no converter, getUniform of array
# elements, negative ranges, the shared methods as one function each), and the lit-cube example
# (an RG16F lookup table and an sRGB map, as a physically based engine draws), whose screenshot is
# compared at a few pixels.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
packages="$top/tests/desktop/packages"
export VANTRI_BUILD_DIR="$build" VANTRI_RUN_NO_BUILD=1
. "$top/tests/support/common/temp_dir.sh" webgl-run
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run NAME EXPECTED_STATUS ARGS...
run() {
  local name="$1" want="$2"; shift 2
  timeout 120 "$top/vantri" run "$@" >"$work/$name.out" 2>"$work/$name.err"
  local status=$?
  [ "$status" = "$want" ] || { fail "$name: exit status $status, expected $want"; tail -40 "$work/$name.err" >&2; }
}
# says NAME TEXT: stdout is TEXT.
says() {
  local got; got="$(cat "$work/$1.out")"
  [ "$got" = "$2" ] || { fail "$1: stdout differs"; diff <(echo "$2") <(echo "$got") | sed 's/^/  | /' >&2; }
}
# near NAME FILE X Y R,G,B,A: the picture's pixel at X, Y (from the top left) is within 6 of each
# channel given.
near() {
  local got; got="$(/usr/bin/python3 "$top/tests/support/common/png_pixel.py" "$2" "$3" "$4" | cut -d' ' -f2)"
  local -a a b
  IFS=, read -r -a a <<<"$got"
  IFS=, read -r -a b <<<"$5"
  local i d
  for i in 0 1 2 3; do
    d=$(( ${a[$i]:-999} - ${b[$i]} ))
    if [ "${d#-}" -gt 6 ]; then fail "$1: pixel $3,$4 is $got, expected about $5"; return; fi
  done
}

run webgl 0 "$packages/webgl-checks" --seconds 30 --size 64x64
says webgl "webgl-checks: sRGB alpha 0 255,0,128,255 error 0
webgl-checks: sRGB sub-image 0 128,255,0,255 error 0
webgl-checks: sRGB renderbuffer true error 0
webgl-checks: float LUMINANCE 0 255,255,255,255 error 0
webgl-checks: float ALPHA 0 0,0,0,255 error 0
webgl-checks: float LUMINANCE_ALPHA 0 255,255,255,0 error 0
webgl-checks: getUniform u[2] 3 u[1] 2 w[1] 6,7 error 0
webgl-checks: copyTexSubImage2D from the screen 0,0,0,0 255,0,0,255 0,0,0,0 0,0,0,0 error 0
webgl-checks: copyTexImage2D from the screen 255,0,0,255 0,0,0,0 0,0,0,0 0,0,0,0 error 0
webgl-checks: copyTexSubImage2D from a framebuffer 0,0,0,0 0,255,0,255 0,255,0,255 0,0,0,0 error 0
webgl-checks: OES_vertex_array_object createVertexArrayOES,bindVertexArrayOES,deleteVertexArrayOES,isVertexArrayOES,VERTEX_ARRAY_BINDING_OES,constructor value 34229 getter function setter undefined configurable false deleted false error 0
webgl-checks: ANGLE_instanced_arrays drawArraysInstancedANGLE,drawElementsInstancedANGLE,vertexAttribDivisorANGLE,VERTEX_ATTRIB_ARRAY_DIVISOR_ANGLE,constructor error 0
webgl-checks: EXT_sRGB SRGB_EXT,SRGB_ALPHA_EXT,SRGB8_ALPHA8_EXT,FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING_EXT,constructor error 0
warn: Failed to execute 'WebGLRenderingContext.bufferData': size < 0
webgl-checks: bufferData size -1 1281 size 8 error 0
warn: Failed to execute 'WebGLRenderingContext.bufferSubData': offset < 0
webgl-checks: bufferSubData offset -2 1281 size 8 error 0
warn: Failed to execute 'WebGLRenderingContext.bufferData': out of memory
webgl-checks: bufferData 1e20 1285 size 8 error 0
webgl-checks: frame 1 drawn 0,0,255,255 error 0
warn: Failed to execute 'WebGLRenderingContext.drawArrays': no buffer is bound to enabled attribute
webgl-checks: frame 2 enabled true buffer null draw refused 1282 error 0
webgl-checks: frame 2 with a new buffer 0,255,0,255 error 0
webgl-checks done"

run webgl2 0 "$packages/webgl2-checks" --seconds 30 --size 64x64
says webgl2 "webgl2-checks: upload RGB565 255,0,0,255 error 0
webgl2-checks: upload RGBA4 0,255,0,255 error 0
webgl2-checks: upload RGB5_A1 0,0,255,255 error 0
webgl2-checks: upload R16F 255,0,0,255 error 0
webgl2-checks: upload RG16F 0,255,0,255 error 0
webgl2-checks: upload RGB16F 0,0,255,255 error 0
webgl2-checks: upload RGBA16F 255,0,255,255 error 0
webgl2-checks: upload RGBA8_SNORM 255,0,255,255 error 0
webgl2-checks: upload R8UI 200,0,0,1 error 0
webgl2-checks: upload RGBA8UI 10,20,30,40 error 0
webgl2-checks: upload R16UI 77,0,0,1 error 0
webgl2-checks: upload RGBA32I 0,50,100,255 error 0
webgl2-checks: texSubImage2D 0,255,0,255 error 0
webgl2-checks: unpack buffer offset 255,0,255,255 error 0
webgl2-checks: texImage3D 0,0,255,255 texSubImage3D 0,255,0,255 error 0
warn: Failed to execute 'WebGL2RenderingContext.texImage2D': pixel data format conversion failed
webgl2-checks: flipped RGB565 refused 1282 error 0
webgl2-checks: getUniform u[2] 3 u[0] 1 w[1] 6,7 error 0
warn: Failed to execute 'WebGL2RenderingContext.bufferData': size < 0
warn: Failed to execute 'WebGL2RenderingContext.bufferSubData': dstByteOffset < 0
warn: Failed to execute 'WebGL2RenderingContext.bufferSubData': srcOffset < 0
warn: Failed to execute 'WebGL2RenderingContext.bufferData': out of memory
webgl2-checks: bufferData size -1 1281 [1,2,3,4,5,6,7,8] error 0
webgl2-checks: bufferSubData offset -2 1281 [1,2,3,4,5,6,7,8] error 0
webgl2-checks: bufferSubData srcOffset -4 1281 [1,2,3,4,5,6,7,8] error 0
webgl2-checks: bufferData 1e20 1285 [1,2,3,4,5,6,7,8] error 0
warn: Failed to execute 'WebGL2RenderingContext.readPixels': dstOffset < 0
webgl2-checks: readPixels dstOffset -4 1281 [7,7,7,7,7,7,7,7] error 0
warn: Failed to execute 'WebGL2RenderingContext.bindBufferRange': offset < 0
webgl2-checks: bindBufferRange offset -256 1281 null error 0
webgl2-checks: shared 103 activeTexture true bindBuffer false own place true error 0
webgl2-checks done"

# The lit cube: the background, and on each of its three faces one cell of each colour (the top
# face the most lit, the specular of the lookup table on every face).
run cube 0 "$top/examples/lit-cube" --frames 3 --size 320x240 --screenshot "$work/cube.png"
says cube "lit-cube: textures error 0
lit-cube: drawn error 0"
if [ -f "$work/cube.png" ]; then
  near cube "$work/cube.png" 5 5 13,13,20,255
  near cube "$work/cube.png" 120 72 238,151,110,255
  near cube "$work/cube.png" 150 88 115,175,215,255
  near cube "$work/cube.png" 150 125 104,62,42,255
  near cube "$work/cube.png" 105 110 42,73,92,255
  near cube "$work/cube.png" 215 95 186,119,87,255
  near cube "$work/cube.png" 185 105 92,138,168,255
else
  fail "cube: no picture"
fi

[ "$failures" -eq 0 ] && echo "webgl run: all passed"
exit $((failures > 0))
