"""Checks a run's --audio-out WAV file against the PCM of the file the game played.

  wav_check.py exact OUT.wav REF.raw      # REF: 16-bit PCM; OUT must hold it bit for bit
  wav_check.py close OUT.wav REF.f32      # REF: 32-bit floats; within 1 LSB (RMS)

The output's silence is allowed where the output made it up: whole callbacks of 192 frames
before and after the PCM, and the rest of a callback after an underrun (the file is written one
callback at a time from its first frame). Prints what it found; exit status 1 on a mismatch.
"""
import array
import math
import struct
import sys

CALLBACK = 192


def read_wav(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:4] != b'RIFF' or data[8:16] != b'WAVEfmt ':
        sys.exit('not a WAV file: %s' % path)
    tag, channels, rate, _, _, bits = struct.unpack('<HHIIHH', data[20:36])
    size = struct.unpack('<I', data[40:44])[0]
    if data[36:40] != b'data' or size != len(data) - 44 or struct.unpack('<I', data[4:8])[0] != len(data) - 8:
        sys.exit('the header does not tell the file: %s' % path)
    return tag, channels, rate, bits, data[44:]


def frames_of(samples, channels):
    return [tuple(samples[i:i + channels]) for i in range(0, len(samples) - channels + 1, channels)]


def exact(out, ref, channels):
    """Whether out is ref with silence only at callback ends (a set of places in ref)."""
    silent = (0,) * channels
    at = {0}
    for c in range(0, len(out) // CALLBACK):
        buf = out[c * CALLBACK:(c + 1) * CALLBACK]
        tail = 0
        while tail < CALLBACK and buf[CALLBACK - 1 - tail] == silent:
            tail += 1
        nxt = set()
        for d in at:
            run = 0
            limit = min(CALLBACK, len(ref) - d)
            while run < limit and buf[run] == ref[d + run]:
                run += 1
            for k in range(CALLBACK - tail, run + 1):
                nxt.add(d + k)
        if not nxt:
            return 'callback %d is not the PCM (at frame %d of %d)' % (c, min(at), len(ref))
        at = set(sorted(nxt)[:2048])
    if len(ref) not in at:
        return 'the file ends at frame %d of %d' % (max(at), len(ref))
    return None


def main():
    mode, wav, ref_path = sys.argv[1:4]
    tag, channels, rate, bits, data = read_wav(wav)
    print('wav: tag %d, %d channels, %d Hz, %d bits, %d bytes' % (tag, channels, rate, bits, len(data)))
    if mode == 'exact':
        got = array.array('h', data)
        with open(ref_path, 'rb') as f:
            want = array.array('h', f.read())
        why = exact(frames_of(got, channels), frames_of(want, channels), channels)
        if why:
            print('mismatch: ' + why)
            sys.exit(1)
        print('exact: %d frames' % (len(want) // channels))
        return
    # close: the output without the silence it made up, against FFmpeg's floats.
    if tag == 3:
        got = array.array('f', data)
        scale = 32768.0
    else:
        got = array.array('h', data)
        scale = 1.0
    kept = []
    step = CALLBACK * channels
    for at in range(0, len(got) - step + 1, step):
        buf = got[at:at + step]
        end = step
        while end >= channels and all(v == 0 for v in buf[end - channels:end]):
            end -= channels
        kept.extend(buf[:end])
    with open(ref_path, 'rb') as f:
        ref = array.array('f', f.read())
    ours = [round(max(-32768.0, min(32767.0, v * scale))) for v in kept]
    n = min(len(ours), len(ref)) - 2048 * channels
    if n < rate * channels * 9 // 10:
        print('too short: %d of %d samples' % (len(ours), len(ref)))
        sys.exit(1)
    best, shift = None, 0
    window = min(n - 128 * channels, 8192)
    for s in range(-64 * channels, 64 * channels + 1, channels):
        total = 0.0
        for i in range(128 * channels, 128 * channels + window):
            d = ours[i + s] - ref[i] * 32768.0
            total += d * d
        if best is None or total < best:
            best, shift = total, s
    lo = max(0, -shift)
    total = 0.0
    count = 0
    for i in range(lo, n - max(0, shift)):
        d = ours[i + shift] - ref[i] * 32768.0
        total += d * d
        count += 1
    rms = math.sqrt(total / count)
    print('close: shift %d samples, rms %.3f LSB over %d samples' % (shift, rms, count))
    if rms >= 1.0 or shift != 0:
        sys.exit(1)


main()
