#!/usr/bin/env bash
# Files of a game package played by `./vantri run DIR --audio-out out.wav` against the build in
# $1: an MP3 on the own chain is the decode tool's PCM bit for bit; m4a, Ogg and WAV on the
# platform chain are FFmpeg's decode within 1 LSB; with SDK level 20, or without the media
# library, the MP3 still plays on the own chain and the m4a goes to the host's player (whose
# desktop stand-in plays WAV only, so it reports an error). The game prints what it heard.
# Three tones a second apart in each format: played whole, each is FFmpeg's decode to within
# 1 ms of its end (the MP3: the decode tool's PCM, which is FFmpeg's decode with the encoder
# delay and padding that FFmpeg trims); a seek and a start time go on from the time asked for.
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

# run NAME PACKAGE OPTION FILES... : a copy of tests/desktop/packages/PACKAGE with the files in
# music/, run with --audio-out and OPTION as the launch option; stdout in $work/NAME.out, the
# log in $work/NAME.err, the sound in $work/NAME.wav, the exit status in $work/NAME.status.
# Safe to run in the background; `ran NAME` reports its status.
run() {
  local name="$1" package="$2" option="$3"; shift 3
  local pkg="$work/$name-pkg"
  mkdir -p "$pkg/music"
  cp "$top/tests/desktop/packages/$package/game.js" "$pkg/"
  for f in "$@"; do cp "$media/$f" "$pkg/music/$f"; done
  "$top/vantri" run "$pkg" --seconds 30 --audio-out "$work/$name.wav" \
    --option _rt_game_env_launch_option="$option" >"$work/$name.out" 2>"$work/$name.err"
  echo $? >"$work/$name.status"
}
ran() {
  local got; got="$(cat "$work/$1.status")"
  [ "$got" = 0 ] || { fail "$1: exit status $got"; sed 's/^/  | /' "$work/$1.err" >&2; }
}
# play NAME FILES... : the files played one after the other to their ends (audio-local).
play() {
  local name="$1" list="" f; shift
  for f in "$@"; do list="$list${list:+,}\"music/$f\""; done
  run "$name" audio-local "{\"files\":[$list]}" "$@"
  ran "$name"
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
# Three tones (400, 1000, 2500 Hz, a second each) in each format, each played whole and then, by
# the audio-seek package, from a seek to 1.96 s once 0.3 s have played and from the start time
# 1 s; the tones heard tell where playing went on. The files that need ffmpeg to be made are
# missing without it, and so are FFmpeg's references.
seek=1.96 start=1
#          file       duration  what the whole play is checked against
three_tone=("three.ogg  3         ffmpeg"
            "three.m4a  3         ffmpeg"
            "three.flac 3         ffmpeg"
            "three.wav  3         ffmpeg"
            "three.mp3  3.03      tool")
rows=()
for row in "${three_tone[@]}"; do
  read -r f _ _ <<<"$row"
  [ -f "$media/$f" ] && rows+=("$row")
done
for row in "${rows[@]}"; do
  read -r f _ _ <<<"$row"
  run "$f" audio-local "{\"files\":[\"music/$f\"]}" "$f" &
done
wait
for row in "${rows[@]}"; do
  read -r f _ _ <<<"$row"
  run "$f-seek" audio-seek "{\"file\":\"music/$f\",\"seek\":$seek,\"start\":$start}" "$f" &
done
wait
for row in "${rows[@]}"; do
  read -r f duration against <<<"$row"
  ran "$f"
  expect_out "$f" "music/$f:waiting music/$f:canPlay:$duration music/$f:play music/$f:ended"
  if [ "$against" = tool ]; then
    # The decode tool is built beside the benchmarks (not in sanitized builds).
    if [ -x "$tool" ]; then
      if "$tool" "$media/$f" "$work/$f.raw" >/dev/null; then
        check "$f" exact "$work/$f.raw"
        if [ -f "$media/$f.f32" ]; then
          frames=$(( $(stat -c %s "$work/$f.raw") / 4 ))
          want=$(( $(stat -c %s "$media/$f.f32") / 8 + $(cat "$media/$f.trim") ))
          [ "$frames" = "$want" ] || fail "$f: the own chain decodes $frames frames, FFmpeg $want with what it trims"
        fi
      else
        fail "$f: the decode tool did not decode it"
      fi
    fi
  elif [ -f "$media/$f.f32" ]; then
    check "$f" played "$media/$f.f32"
  fi
  ran "$f-seek"
  expect_out "$f-seek" "A:seeked A:ended B:canPlay B:ended"
  /usr/bin/python3 "$top/tests/desktop/wav_check.py" tones "$work/$f-seek.wav" "$seek" "$start" >"$work/$f-seek.check" \
    || { fail "$f-seek: $(tail -1 "$work/$f-seek.check")"; cat "$work/$f-seek.check" >&2; }
done
exit $((failures > 0))
