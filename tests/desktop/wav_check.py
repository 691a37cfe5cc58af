"""Checks a run's --audio-out WAV file against the PCM of the file the game played.

  wav_check.py exact OUT.wav REF.raw      # REF: 16-bit PCM; OUT must hold it bit for bit
  wav_check.py close OUT.wav REF.f32      # REF: 32-bit floats; within 1 LSB (RMS)
  wav_check.py played OUT.wav REF.f32     # OUT holds REF, each sample within 1 LSB, from its
                                          # start, and ends within 1 ms of REF's end
  wav_check.py tones OUT.wav SEEK START   # three tones (below), played with a seek and a start time

The output's silence is allowed where the output made it up: whole callbacks of 192 frames
before and after the PCM, and the rest of a callback after an underrun (the file is written one
callback at a time from its first frame). Prints what it found; exit status 1 on a mismatch.

tones: the file played holds three tones, 400, 1000 and 2500 Hz, a second each; the game played
it twice (tests/desktop/packages/audio-seek): first from the start with a seek to SEEK seconds
soon after (and while the first tone played), then from the start time START. The tone heard
after each jump, and for how long until the next tone, tell where playing went on: within
30 ms of the time asked for.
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


def follow(out, ref, channels, same, past=0):
    """The places in ref that out can have reached, read as ref with silence only at callback
    ends, frames comparing by same(); up to `past` frames of anything may follow ref's end.
    A text instead when out is not that."""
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
            limit = min(CALLBACK, len(ref) + past - d)
            while run < limit and (d + run >= len(ref) or same(buf[run], ref[d + run])):
                run += 1
            for k in range(CALLBACK - tail, run + 1):
                nxt.add(d + k)
        if not nxt:
            return 'callback %d is not the PCM (at frame %d of %d)' % (c, min(at), len(ref))
        at = set(sorted(nxt)[:2048])
    return at


def exact(out, ref, channels):
    """Whether out is ref with silence only at callback ends."""
    at = follow(out, ref, channels, lambda a, b: a == b)
    if isinstance(at, str):
        return at
    if len(ref) not in at:
        return 'the file ends at frame %d of %d' % (max(at), len(ref))
    return None


def played(out, ref, channels, rate):
    """The frames of ref that out played (out is ref within 1 LSB with silence only at callback
    ends, and may go on past ref's end), or a text when out is not that."""
    slack = rate // 1000
    at = follow(out, ref, channels, lambda a, b: all(abs(x - y) <= 1 for x, y in zip(a, b)), slack + 1)
    if isinstance(at, str):
        return at
    return min(at, key=lambda d: abs(d - len(ref)))


def samples_of(tag, data):
    """The samples of a WAV's data in 16-bit steps (floats scaled)."""
    if tag == 3:
        return [v * 32768.0 for v in array.array('f', data)]
    return array.array('h', data)


TONES = (400, 1000, 2500)
WINDOW_MS = 4


def tone_runs(samples, channels, rate):
    """The tones heard, in order, as [tone index, frames]: 4 ms windows of the first channel,
    each the loudest of the three tones; silent windows (made up by the output) are left out,
    and runs shorter than three windows (a change's smear) are merged away."""
    w = rate * WINDOW_MS // 1000
    left = samples[0::channels]
    coeffs = [2 * math.cos(2 * math.pi * f / rate) for f in TONES]
    runs = []
    for at in range(0, len(left) - w + 1, w):
        x = left[at:at + w]
        if sum(v * v for v in x) / w < 1e4:  # below -30 dBFS: no tone
            continue
        power = []
        for c in coeffs:
            s1 = s2 = 0.0
            for v in x:
                s1, s2 = v + c * s1 - s2, s1
            power.append(s1 * s1 + s2 * s2 - c * s1 * s2)
        k = power.index(max(power))
        if runs and runs[-1][0] == k:
            runs[-1][1] += w
        else:
            runs.append([k, w])
    merged = []
    for k, n in runs:
        if n < 3 * w and merged:
            merged[-1][1] += n
        elif merged and merged[-1][0] == k:
            merged[-1][1] += n
        else:
            merged.append([k, n])
    return merged


def tones(samples, channels, rate, seek, start):
    """Where the two plays went on after their jumps: a text on a mismatch, else None."""
    runs = tone_runs(samples, channels, rate)
    heard = ' '.join('%d:%.3f' % (TONES[k], n / rate) for k, n in runs)
    print('heard: ' + heard)
    # From the end: the play from START (its first tone, then each later one), then the play
    # with the seek (the first tone before it, the tone of SEEK, then each later one). What lies
    # before is an earlier try of the seek that came too late to count.
    def play_from(t, runs):
        first = int(t)
        want = list(range(first, len(TONES)))
        if len(runs) < len(want) or [k for k, _ in runs[-len(want):]] != want:
            return None, 'expected the tones %s at the end, heard %s' % (
                ' '.join(str(TONES[k]) for k in want), heard)
        took = runs[-len(want):]
        went_on = first + 1 - took[0][1] / rate
        return (went_on, runs[:-len(want)]), None
    got, why = play_from(start, runs)
    if why:
        return 'start %g: %s' % (start, why)
    start_at, rest = got
    got, why = play_from(seek, rest)
    if why:
        return 'seek %g: %s' % (seek, why)
    seek_at, rest = got
    if not rest or rest[-1][0] != 0:
        return 'seek %g: the first tone was not heard before the seek: %s' % (seek, heard)
    print('seek %g went on at %.3f s; start %g at %.3f s' % (seek, seek_at, start, start_at))
    for name, asked, at in (('seek', seek, seek_at), ('start', start, start_at)):
        if abs(at - asked) > 0.030:
            return '%s %g went on at %.3f s' % (name, asked, at)
    return None


def main():
    mode, wav, ref_path = sys.argv[1:4]
    tag, channels, rate, bits, data = read_wav(wav)
    print('wav: tag %d, %d channels, %d Hz, %d bits, %d bytes' % (tag, channels, rate, bits, len(data)))
    if mode == 'tones':
        why = tones(samples_of(tag, data), channels, rate, float(sys.argv[3]), float(sys.argv[4]))
        if why:
            print('mismatch: ' + why)
            sys.exit(1)
        return
    if mode == 'played':
        got = [round(v) for v in samples_of(tag, data)]
        with open(ref_path, 'rb') as f:
            ref = [round(max(-32768.0, min(32767.0, v * 32768.0))) for v in array.array('f', f.read())]
        n = played(frames_of(got, channels), frames_of(ref, channels), channels, rate)
        if isinstance(n, str):
            print('mismatch: ' + n)
            sys.exit(1)
        want = len(ref) // channels
        print('played: %d frames of %d (%+.2f ms)' % (n, want, (n - want) * 1000.0 / rate))
        if abs(n - want) > rate // 1000:
            print('mismatch: played %d frames, the reference has %d' % (n, want))
            sys.exit(1)
        return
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
