#!/usr/bin/env bash
# Canvas export and image saving through `./vantri run` with the build in $1 (the shipped
# library, the JVM host, Mesa's GLES): tests/desktop/packages/export draws a 2D canvas and the
# WebGL canvas, exports them to temporary files and data URLs and saves raw pixels; every file
# and data URL is decoded here (Pillow, not the runtime's codecs) and compared with what the game
# drew. The temporary and user-data directories are given, so that the files stay for the check.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
export VANTRI_BUILD_DIR="$build" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1
. "$top/tests/support/common/temp_dir.sh" export-run
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mkdir -p "$work/temp" "$work/user"
timeout 120 "$top/vantri" run "$top/tests/desktop/packages/export" --size 64x48 --seconds 60 \
  --option "_rt_game_env_app_temp_dir=$work/temp" --option "_rt_game_env_app_user_data_dir=$work/user" \
  >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || { fail "exit status $status"; sed 's/^/  | /' "$work/err" | tail -40 >&2; }
grep -qF "export done" "$work/out" || { fail "the game did not end"; tail -20 "$work/out" >&2; }

/usr/bin/python3 - "$work" <<'PY' || fail "the exported pictures differ from the drawing"
import base64, io, os, re, sys
from PIL import Image

work = sys.argv[1]
lines = {}
files, urls, checks = {}, {}, {}
for line in open(os.path.join(work, 'out')):
    m = re.match(r"(\w+) (\S+) ?(.*)$", line.strip())
    if not m:
        continue
    kind, tag, rest = m.groups()
    if kind in ('drawn2d', 'drawngl'):
        lines[kind] = [tag] + rest.split(' ')
    elif kind in ('file', 'url', 'check'):
        {'file': files, 'url': urls, 'check': checks}[kind][tag] = rest
bad = []

def expect(what, got, want):
    if got != want:
        bad.append('%s: %r, expected %r' % (what, got, want))

def real(path):
    for scheme, folder in (('rt-temp:/', 'temp'), ('rt-user:/', 'user')):
        if path.startswith(scheme):
            return os.path.join(work, folder, path[len(scheme):])
    bad.append('not a script path: %r' % path)
    return None

def picture(tag, kind=None):
    path = real(files[tag]) if tag in files else None
    if tag not in files:
        bad.append('%s: no file' % tag)
        return None
    img = Image.open(path)
    if kind is not None:
        expect(tag + ' format', img.format, kind)
        expect(tag + ' extension', os.path.splitext(path)[1].lower(), {'PNG': '.png', 'JPEG': '.jpg'}[kind])
    return img

def luma(p):
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]

def same(tag, img, want, tolerance):
    """want: a function (x, y) -> RGBA over the image's size. JPEG keeps colour at half
    resolution, so its pictures are compared by brightness, which it keeps per pixel."""
    if img is None:
        return
    rgba = img.convert('RGBA')
    worst = 0
    for y in range(img.height):
        for x in range(img.width):
            got, w = rgba.getpixel((x, y)), want(x, y)
            if img.format == 'JPEG':
                worst = max(worst, abs(luma(got) - luma(w)))
            else:
                worst = max(worst, max(abs(a - b) for a, b in zip(got, w)))
    if worst > tolerance:
        bad.append('%s: pixels off by %d (tolerance %d)' % (tag, round(worst), tolerance))

# The 2D drawing as the game read it back (straight alpha).
w2, h2, data = int(lines['drawn2d'][0]), int(lines['drawn2d'][1]), bytes.fromhex(lines['drawn2d'][2])
def drawn(x0=0, y0=0):
    return lambda x, y: tuple(data[((y + y0) * w2 + x + x0) * 4:((y + y0) * w2 + x + x0) * 4 + 4])
def on_black(f):  # what JPEG keeps of a colour: composited onto black, opaque
    def g(x, y):
        r, gg, b, a = f(x, y)
        return (r * a // 255, gg * a // 255, b * a // 255, 255)
    return g
expect('drawn quadrants', [drawn()(5, 5), drawn()(25, 5), drawn()(5, 20)],
       [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)])

img = picture('2d-whole', 'PNG')
expect('2d-whole size', img.size, (w2, h2))
same('2d-whole', img, drawn(), 1)
img = picture('2d-top-jpg', 'JPEG')
expect('2d-top-jpg size', img.size, (40, 15))
same('2d-top-jpg', img, drawn(), 12)
for tag in ('2d-rect-JPG', '2d-rect-jpeg'):
    img = picture(tag, 'PNG')  # only "jpg" selects JPEG
    expect(tag + ' size', img.size, (20, 15))
same('2d-rect-JPG', picture('2d-rect-JPG'), drawn(20, 15), 1)
same('2d-rect-jpeg', picture('2d-rect-jpeg'), drawn(0, 15), 1)
low, high = picture('2d-low-quality', 'JPEG'), picture('2d-high-quality', 'JPEG')
if os.path.getsize(real(files['2d-low-quality'])) >= os.path.getsize(real(files['2d-high-quality'])):
    bad.append('quality 0.05 is not smaller than quality 1')
same('2d-high-quality', high, on_black(drawn()), 12)
img = picture('2d-dest-size-png', 'PNG')
expect('2d-dest-size-png size', img.size, (w2, h2))  # destWidth and destHeight are for JPEG only
same('2d-sync', picture('2d-sync', 'PNG'), drawn(0, 15), 1)
same('2d-sync-jpg', picture('2d-sync-jpg', 'JPEG'), on_black(drawn()), 12)

def from_url(tag, media):
    url = urls.get(tag, '')
    prefix = 'data:%s;base64,' % media
    if not url.startswith(prefix):
        bad.append('%s: %r does not begin with %s' % (tag, url[:40], prefix))
        return None
    return Image.open(io.BytesIO(base64.b64decode(url[len(prefix):])))
same('url 2d-png', from_url('2d-png', 'image/png'), drawn(), 1)
same('url 2d-jpeg', from_url('2d-jpeg', 'image/jpeg'), on_black(drawn()), 12)

# The WebGL canvas: blue with its top-left quadrant red, as readPixels saw it.
gw, gh = int(lines['drawngl'][0]), int(lines['drawngl'][1])
expect('drawn gl', lines['drawngl'][2:], ['255,0,0,255', '0,0,255,255', '0,0,255,255', '0,0,255,255'])
def gl(x0=0, y0=0):
    return lambda x, y: (255, 0, 0, 255) if x + x0 < gw // 2 and y + y0 < gh // 2 else (0, 0, 255, 255)
for t in ('gl-whole', 'gl-second'):
    img = picture(t, 'PNG')
    expect(t + ' size', img.size, (gw, gh))
    same(t, img, gl(), 0)
img = picture('gl-top-left-jpg', 'JPEG')
expect('gl-top-left-jpg size', img.size, (gw // 2, gh // 2))
same('gl-top-left-jpg', img, gl(), 12)
img = picture('gl-sync', 'PNG')
expect('gl-sync size', img.size, (gw // 2, gh // 2))
same('gl-sync', img, gl(gw // 2, 0), 0)
same('url gl-png', from_url('gl-png', 'image/png'), gl(), 0)

# Saved pixels.
RGBA = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 255, 128)]
RGB = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 255, 255)]
quad = lambda px: (lambda x, y: px[y * 2 + x])
img = picture('save-rgba-PNG', 'PNG')
expect('save-rgba-PNG mode', img.mode, 'RGBA')
same('save-rgba-PNG', img, quad(RGBA), 0)
img = picture('save-rgb')
expect('save-rgb mode', img.mode, 'RGB')
same('save-rgb', img, quad(RGB), 0)
same('save-jpg-temp', picture('save-jpg-temp'), quad(RGB), 12)
same('save-view', picture('save-view'), quad(RGBA), 0)
same('temp-sync', picture('temp-sync', 'PNG'), quad(RGBA), 0)
same('temp-sync-reverse', picture('temp-sync-reverse', 'PNG'), lambda x, y: RGBA[(1 - y) * 2 + x], 0)
same('temp-sync-jpg', picture('temp-sync-jpg', 'JPEG'), quad(RGB), 12)
same('temp-png', picture('temp-png', 'PNG'), quad(RGBA), 0)
same('temp-reverse', picture('temp-reverse', 'PNG'), lambda x, y: [(0, 0, 255, 255), (255, 0, 0, 255)][y], 0)
if os.path.exists(os.path.join(work, 'outside.png')):
    bad.append('saveImageData wrote outside the user-data directory')

want = {
    '2d-invalid-width': 'errMsg=invalid params', '2d-invalid-answered-at-once': 'true',
    '2d-invalid-beyond': 'errMsg=invalid params', '2d-returns': 'undefined', '2d-sync-invalid': 'undefined',
    '2d-jpeg-default-is-0.92': 'true', '2d-jpeg-1.5-is-default': 'true', '2d-jpeg-0.5-differs': 'true',
    '2d-other-type': 'true', '2d-png-type': 'true', 'gl-invalid': 'errMsg=invalid params', 'gl-jpeg-type': 'true',
    'save-rgba-PNG': 'true', 'save-rgb': 'true', 'save-jpg-temp': 'true', 'save-15-bytes': 'false',
    'save-gif': 'false', 'save-outside': 'false', 'save-assets': 'false', 'save-relative': 'false',
    'save-view': 'true', 'temp-sync-width-0': '""', 'temp-sync-invalid-data': '""', 'temp-returns': 'undefined',
    'temp-5-bytes-result': 'errMsg=invalid data tempFilePath=""',
    'temp-whole-buffer-result': 'errMsg=invalid data tempFilePath=""',
}
for k, v in want.items():
    expect('check ' + k, checks.get(k), v)
for k in ('temp-png-result', 'temp-reverse-result'):
    got = checks.get(k, '')
    if not re.match(r'errMsg=ok tempFilePath="rt-temp:/tmpfile\d+\.png"$', got):
        bad.append('check %s: %r' % (k, got))
calls = sorted(checks.get('temp-calls', '').split(' '))
expect('saveImageTemp callbacks', calls, sorted(
    ['temp-png:success:1:true', 'temp-png:complete:1:true', 'temp-reverse:success:1:true',
     'temp-reverse:complete:1:true', 'temp-5-bytes:fail:1:true', 'temp-5-bytes:complete:1:true',
     'temp-whole-buffer:fail:1:true', 'temp-whole-buffer:complete:1:true']))
order = checks.get('temp-calls', '').split(' ')
for t in ('temp-png', 'temp-reverse', 'temp-5-bytes', 'temp-whole-buffer'):
    mine = [c.split(':')[1] for c in order if c.startswith(t + ':')]
    if mine not in (['success', 'complete'], ['fail', 'complete']):
        bad.append('%s called %s' % (t, mine))
for b in bad:
    print('  ' + b, file=sys.stderr)
sys.exit(1 if bad else 0)
PY

for line in "Failed to execute 'window.saveImageData': invalid data" \
            "Failed to execute 'window.saveImageData': Value 'rt-user:/x.gif' is invalid of argument 'filePath'." \
            "Failed to execute 'window.saveImageTempSync': Value '0' is invalid of argument 'width'." \
            "Failed to execute 'window.saveImageTemp': Value 'JPG' is invalid of argument 'fileType'." \
            "Function: _jsb_global_save_image_temp_sync" \
            "E rt_jsb_global: invalid data"; do
  grep -qF -- "$line" "$work/err" || fail "not logged: $line"
done
grep -qE "fatal|Segmentation|AddressSanitizer" "$work/err" && fail "the run did not end cleanly"
exit $((failures > 0))
