#!/usr/bin/python3
# Prints "WIDTHxHEIGHT R,G,B,A" of a PNG picture's pixel at X, Y from the top left (the top-left
# one by default); the picture is 8-bit RGBA, not interlaced, as the run command writes them.
#   /usr/bin/python3 tests/support/common/png_pixel.py out.png 160 100   # 320x200 255,0,0,255
import struct
import sys
import zlib

data = open(sys.argv[1], 'rb').read()
x, y = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) > 3 else (0, 0)
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, idat, width, height = 8, b'', 0, 0
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b'IHDR':
        width, height, depth, colour = struct.unpack('>IIBB', body[:10])
        assert (depth, colour) == (8, 6), (depth, colour)
    elif kind == b'IDAT':
        idat += body
    pos += 12 + n
raw, stride = zlib.decompress(idat), 1 + width * 4
prev = bytearray(stride - 1)
for r in range(y + 1):
    kind, line = raw[r * stride], bytearray(raw[r * stride + 1:(r + 1) * stride])
    for i in range(len(line)):
        a = line[i - 4] if i >= 4 else 0
        b, c = prev[i], prev[i - 4] if i >= 4 else 0
        p = a + b - c
        pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
        pred = [0, a, b, (a + b) // 2, a if pa <= pb and pa <= pc else (b if pb <= pc else c)][kind]
        line[i] = (line[i] + pred) & 0xFF
    prev = line
print('%dx%d %s' % (width, height, ','.join(str(v) for v in prev[x * 4:x * 4 + 4])))
