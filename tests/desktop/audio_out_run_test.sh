#!/usr/bin/env bash
# Files of a game package played by `./vantri run DIR --audio-out out.wav` against the build in
# $1: an MP3 on the own chain is the decode tool's PCM bit for bit; m4a, Ogg and WAV on the
# platform chain are FFmpeg's decode within 1 LSB; with SDK level 20, or without the media
# library, the MP3 still plays on the own chain and the m4a goes to the host's player (whose
# desktop stand-in plays WAV only, so it reports an error). The game prints what it heard.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
export VANTRI_BUILD_DIR="$build" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1  # the checks read the log
. "$top/tests/support/common/temp_dir.sh" audio-out
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

media="$build/media-fixtures"
"$top/tools/make-media-fixtures.sh" "$media" >/dev/null || { echo "FAIL: no media fixtures" >&2; exit 1; }
tool="$build/bench/mp3-decode"

# play NAME FILES... : a copy of the package with the files in music/, run with --audio-out;
# stdout in $work/NAME.out, the log in $work/NAME.err, the sound in $work/NAME.wav.
play() {
  local name="$1"; shift
  local pkg="$work/$name-pkg" list=""
  mkdir -p "$pkg/music"
  cp "$top/tests/desktop/packages/audio-local/game.js" "$pkg/"
  for f in "$@"; do
    cp "$media/$f" "$pkg/music/$f"
    list="$list${list:+,}\"music/$f\""
  done
  "$top/vantri" run "$pkg" --seconds 30 --audio-out "$work/$name.wav" \
    --option _rt_game_env_launch_option="{\"files\":[$list]}" >"$work/$name.out" 2>"$work/$name.err"
  local got=$?
  [ "$got" = 0 ] || { fail "$name: exit status $got"; sed 's/^/  | /' "$work/$name.err" >&2; }
}
expect_out() {
  [ "$(cat "$work/$1.out")" = "$2" ] || { fail "$1: stdout '$(cat "$work/$1.out")', expected '$2'"; sed 's/^/  | /' "$work/$1.err" >&2; }
}
check() {  # check NAME MODE REF
  /usr/bin/python3 "$top/tests/desktop/wav_check.py" "$2" "$work/$1.wav" "$3" >"$work/$1.check" \
    || { fail "$1: $(tail -1 "$work/$1.check")"; cat "$work/$1.check" >&2; }
}

mp3_ref=""
if [ -x "$tool" ]; then
  "$tool" "$media/tone.mp3" "$work/tone.raw" >/dev/null && mp3_ref="$work/tone.raw"
fi

play mp3 tone.mp3
expect_out mp3 "music/tone.mp3:waiting music/tone.mp3:canPlay:1.044 music/tone.mp3:play music/tone.mp3:ended"
/usr/bin/python3 - "$work/mp3.wav" <<'PY' || fail "mp3: the WAV is not 44.1 kHz stereo 16-bit"
import struct, sys
d = open(sys.argv[1], 'rb').read()
tag, ch, rate, _, _, bits = struct.unpack('<HHIIHH', d[20:36])
sys.exit(0 if (tag, ch, rate, bits) == (1, 2, 44100, 16) else 1)
PY
if [ -n "$mp3_ref" ]; then check mp3 exact "$mp3_ref"; fi

for f in tone.m4a tone.ogg tone.wav; do
  play "$f" "$f"
  expect_out "$f" "music/$f:waiting music/$f:canPlay:1 music/$f:play music/$f:ended"
  if [ -f "$media/$f.f32" ]; then check "$f" close "$media/$f.f32"; fi
done

# Without the platform's media library: the MP3 on the own chain, the m4a to the host's player.
want="music/tone.mp3:waiting music/tone.mp3:canPlay:1.044 music/tone.mp3:play music/tone.mp3:ended music/tone.m4a:waiting music/tone.m4a:error:-1"
VANTRI_SYSTEM_PROPERTIES="ro.build.version.sdk=20" play sdk20 tone.mp3 tone.m4a
expect_out sdk20 "$want"
grep -q "load media ndk so fail" "$work/sdk20.err" && fail "sdk20: the library was opened"
if [ -n "$mp3_ref" ]; then check sdk20 exact "$mp3_ref"; fi
VANTRI_RUN_MEDIANDK=0 play absent tone.mp3 tone.m4a
expect_out absent "$want"
grep -q "load media ndk so fail" "$work/absent.err" || fail "absent: no log of the missing library"
if [ -n "$mp3_ref" ]; then check absent exact "$mp3_ref"; fi
exit $((failures > 0))
