#!/usr/bin/env bash
# The WebGL 2 texture example through `./vantri run` with the shipped library against the build
# in $1: an immutable array texture filled layer by layer, a 3D texture from a PIXEL_UNPACK_BUFFER
# offset, a sampler object over a texture's filter, srcOffset scaling, compressed uploads (ETC2
# and S3TC, which Mesa offers), ImageData, canvas and image sources and a copy into a layer, each
# read back with readPixels; the refusals warn before the line that reports their error. The
# screenshot shows the array's three strips (layer 1 the copied yellow).
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
export VANTRI_BUILD_DIR="$build" VANTRI_RUN_NO_BUILD=1
. "$top/tests/support/common/temp_dir.sh" webgl2-textures-run
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pixel() { /usr/bin/python3 "$top/tests/support/common/png_pixel.py" "$@" | cut -d' ' -f2; }

timeout 120 "$top/vantri" run "$top/examples/texture-array" --frames 3 --size 320x200 \
  --screenshot "$work/strips.png" >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || { fail "exit status $status"; tail -40 "$work/err" >&2; }
w="Failed to execute 'WebGL2RenderingContext"
expected="texture-array: layers 255,0,0,255 0,255,0,255 0,0,255,255 immutable true levels 1 error 0
warn: $w.texImage3D': pixel unpack buffer not big enough for request
warn: $w.texImage3D': a buffer is bound to PIXEL_UNPACK_BUFFER
warn: $w.texImage3D': no PIXEL_UNPACK_BUFFER bound
texture-array: unpack buffer 0,255,255,255 255,0,255,255 255,255,0,255 upload 0 past the buffer 1282 view 1282 no buffer 1282 error 0
texture-array: sampler nearest 255,0,0,255 linear mixed true min lod -1000 binding true array binding true is true error 0
warn: $w.texImage2D': srcOffset > dataSize
texture-array: srcOffset Uint16Array 255,0,0,255 ArrayBuffer 0,255,0,255 past the view 0,255,0,255 refused 1281 error 0
warn: $w.compressedTexImage2D': srcOffset + srcLengthOverride > dataSize
warn: $w.compressedTexImage3D': invalid size
texture-array: etc2 255,2,2,255 override past the view 255,2,2,255 refused 1281 two slices 0 one slice for two 1281 error 0
texture-array: s3tc 255,0,0,255 error 0
texture-array: ImageData layers 0,255,0,255 0,0,255,255 255,0,0,255 error 0
warn: $w.texImage3D': width, height or depth beyond the source
texture-array: ImageData of too few layers error 1281
warn: $w.texImage2D': width, height or depth beyond the source
texture-array: canvas 0,255,0,255 own size 0,255,0,255 too wide 0,255,0,255 refused 1281 error 0
texture-array: copy into layer 1 255,0,0,255 255,255,0,255 0,0,255,255 error 0
warn: $w.texImage2D': width, height or depth beyond the source
texture-array: image 255,255,255,255 too tall 255,255,255,255 refused 1281 error 0"
got="$(cat "$work/out")"
[ "$got" = "$expected" ] || { fail "stdout differs"; diff <(echo "$expected") <(echo "$got") | sed 's/^/  | /' >&2; }
if [ -f "$work/strips.png" ]; then
  strips="$(pixel "$work/strips.png" 50 100) $(pixel "$work/strips.png" 160 100) $(pixel "$work/strips.png" 270 100)"
  [ "$strips" = "255,0,0,255 255,255,0,255 0,0,255,255" ] || fail "picture: $strips"
else
  fail "no picture"
fi

[ "$failures" -eq 0 ] && echo "webgl2 textures run: all passed"
exit $((failures > 0))
