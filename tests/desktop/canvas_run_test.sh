#!/usr/bin/env bash
# A 2D canvas game (tests/desktop/packages/canvas) run by the run command over the test build
# of the runtime library in $1 (com.vantri.game.testing.ProbeRun: the 2D context's script face
# and its pixel read-back are the test stand-ins of tests/canvas/context2d_probe.h): rectangles,
# paths, text, transforms and images drawn by the host's Java2D read back as premultiplied RGBA,
# the context's defaults, and the reset a new size brings; gradients, patterns, line dash, caps,
# shadows, compositing and alpha as they draw, and the values the context refuses. The JVM runs
# with CheckJNI: a warning of it (a call into Java whose exception nobody checked) fails.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
. "$top/tests/support/common/temp_dir.sh" canvas-run
. "$top/tests/support/jvm/check_jni.sh"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cp -r "$top/tests/desktop/packages/canvas" "$work/canvas"
# Two 2x2 PNG files: opaque green (RGB) and red at alpha 128 (straight RGBA).
/usr/bin/python3 - "$work/canvas" <<'PY' || fail "could not write the pictures"
import struct, sys, zlib
def png(path, colour, pixel):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
    rows = b''.join(b'\x00' + pixel * 2 for _ in range(2))
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 2, 2, 8, colour, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)
png(sys.argv[1] + '/rgb.png', 2, bytes([0, 255, 0]))
png(sys.argv[1] + '/rgba.png', 6, bytes([255, 0, 0, 128]))
PY

VANTRI_LOG_STDERR=1 timeout 120 java $check_jni -Djava.library.path="$build/tests/support/jvm/probe:$build/platform" \
  -cp "$build/host/vantri_host.jar:$build/tests/support/jvm/vantri_jvm_support.jar" \
  com.vantri.game.testing.ProbeRun --core-assets "$top/host/assets" --size 320x200 --seconds 60 "$work/canvas" \
  >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || { fail "exit status $status"; sed 's/^/  | /' "$work/err" | tail -40 >&2; }
grep -qF "canvas done" "$work/err" "$work/out" || fail "the game did not end"

defaults="1|miter|butt|10|10px sans-serif|start|alphabetic|#000|#000|1|source-over|0"
cat >"$work/expected" <<EOT
canvas: 320x200
same context: true true
defaults: 96x48|$defaults 96x48 stride 384
fillRect: 255,0,0,255 0,0,0,0 0,0,0,0
strokeRect: 0,0,128,128 0,0,0,0
paths: 0,255,0,255 0,0,0,0 0,0,255,255 0,0,0,0
curve: true
text: true true true 0 0
transform: 255,255,0,255 0,0,0,0 #0f0
resized: 80x48|$defaults 80x48 stride 320 0,0,0,0
too wide: 80 80x48 stride 320
linear: #000 true true true
radial: true true true
stroke gradient: #000 true 0,0,0,0
pattern repeat-x: 255,0,0,255,0,0,255,255,255,0,0,255,0,0,255,255 0,0,0,0
pattern repeat: 0,128,0,128,0,0,0,0,0,128,0,128,0,0,0,0
dash: 4,4 255,0,0,255 0,0,0,0 255,0,0,255
dash offset: 5,5 4 0,0,0,0 255,0,0,255
no dash: 0
cap: square 0,0,0,0 0,0,255,255
shadow: blue 10 255,0,0,255 0,0,255,255
composite: source-over destination-over 255,0,0,255 0,0,255,255
alpha: 1 0.5 128,0,0,128
refused: start alphabetic miter
images: 0,255,0,255 128,0,0,128
EOT
# The game's lines, without the exit reason and what CheckJNI prints on stdout.
grep -v -e '^WARNING' -e $'^\t' -e '^canvas done$' "$work/out" >"$work/lines"
diff -u "$work/expected" "$work/lines" >"$work/diff" || { fail "stdout differs"; sed 's/^/  | /' "$work/diff" >&2; }
grep -qF "[ERROR] CanvasRenderingContext2D width:5000.000000 height:48.000000 is out of GL_MAX_TEXTURE_SIZE" \
  "$work/err" || fail "the refused size was not logged"
for line in "setTextAlign param error: start" "setTextBaseline param error: hanging"; do
  grep -qF "$line" "$work/err" || fail "not logged: $line"
done
grep -qE "fatal|Segmentation" "$work/err" && fail "the run did not end cleanly"
warned="$(jni_warnings "$work/out" "$work/err")"
[ -z "$warned" ] || { fail "the JVM warned"; sed 's/^/  | /' <<<"$warned" >&2; }
exit $((failures > 0))
