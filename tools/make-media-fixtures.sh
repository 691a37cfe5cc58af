#!/usr/bin/env bash
# Makes the media files of the platform codec tests and their references:
#   tools/make-media-fixtures.sh OUTDIR           # the test set
#   tools/make-media-fixtures.sh OUTDIR --bench   # also bench-aac.m4a (30 s), ffmpeg only
#   tools/make-media-fixtures.sh --refresh        # rewrites the checked-in copies below
# One generated signal (a sweep, a gated tone and faint noise, 1 s) in:
#   tone.m4a   AAC-LC 44.1 kHz stereo 128 kbit/s (MP4, moov first)   ffmpeg
#              (no noise substitution: its noise generator would make a decode after a
#              seek differ from a decode from the start)
#   tone.aac   the same as ADTS, 96 kbit/s                            ffmpeg
#   tone.ogg   Vorbis 44.1 kHz stereo, quality 4                      ffmpeg
#   tone.flac  FLAC 22.05 kHz stereo 16-bit                           ffmpeg
#   video-first.mp4  an MPEG-4 video track, then AAC 22.05 kHz mono   ffmpeg
#   tone.wav   PCM s16 22.05 kHz stereo; tone-u8.wav, tone-s24.wav, tone-f32.wav 16 kHz mono
#   rate-8000-60s.wav  PCM s16 8 kHz mono, 60 s (128000 bit/s)        perl
#   tone.mp3   MPEG-1 layer III 44.1 kHz stereo                       lame
# Three tones, one a second (400, 1000, 2500 Hz) under faint noise, 3 s at 44.1 kHz stereo:
#   three.wav  PCM s16                                                perl
#   three.mp3  MPEG-1 layer III 128 kbit/s with an Info frame, without the bit reservoir (the
#              first frame after a seek then has all its data)        lame
#   three.ogg  Vorbis, quality 4, in pages of about a second          ffmpeg
#   three.m4a  AAC-LC 128 kbit/s                                      ffmpeg
#   three.flac FLAC 16-bit (frames of 4608 samples)                   ffmpeg
# and, with ffmpeg, NAME.f32: FFmpeg's own decode of each coded file (32-bit float, interleaved,
# priming trimmed as FFmpeg trims it), and three.mp3.trim: the frames FFmpeg trims from the
# MP3 (the encoder delay and padding its Info frame states). Without ffmpeg the coded files are
# copied from tests/fixtures/media (made by --refresh), the three-tone files that need ffmpeg
# are not made, and there are no references.
# Safe to run from several processes at once: the first one builds, the others wait.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
checked_in="$top/tests/fixtures/media"
coded=(tone.m4a tone.aac tone.ogg tone.flac video-first.mp4)

if [ "${1:-}" = "--refresh" ]; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  "$0" "$work/set"
  mkdir -p "$checked_in"
  for f in "${coded[@]}"; do cp "$work/set/$f" "$checked_in/$f"; done
  exit 0
fi

out="${1:?usage: make-media-fixtures.sh OUTDIR [--bench] | --refresh}"
bench="${2:-}"
version=2
mkdir -p "$out"
exec 9>"$out/.lock"
flock 9
want="$version"; [ "$bench" = "--bench" ] && want="$version-bench"
if [ -f "$out/.done" ] && { [ "$(cat "$out/.done")" = "$want" ] || [ "$(cat "$out/.done")" = "$version-bench" ]; }; then
  exit 0
fi
rm -f "$out/.done"

# signal RATE CHANNELS SECONDS FORMAT > raw little-endian samples (FORMAT: s16 u8 s24 f32)
signal() {
  perl -e '
    my ($r, $ch, $sec, $fmt) = @ARGV; srand(7);
    my $pi = 3.14159265358979; my $n = int($r * $sec);
    for my $i (0 .. $n - 1) {
      my $t = $i / $r;
      my $l = 0.4 * sin(2 * $pi * (100 + 0.2 * $r * $t / $sec) * $t) + 0.01 * (rand() - 0.5);
      my $g = ($i % int($r / 4)) < $r / 8 ? 0.35 : 0.05;
      my $rr = $g * sin(2 * $pi * 440 * $t) + 0.05 * sin(2 * $pi * 2500 * $t);
      my @v = $ch == 1 ? (($l + $rr) / 2) : ($l, $rr);
      for my $x (@v) {
        if ($fmt eq "s16") { print pack("s<", int(32767 * $x)); }
        elsif ($fmt eq "u8") { print pack("C", 128 + int(127 * $x)); }
        elsif ($fmt eq "s24") { my $s = int(8388607 * $x) & 0xFFFFFF; print pack("CCC", $s & 255, ($s >> 8) & 255, $s >> 16); }
        else { print pack("f<", $x); }
      }
    }' "$@"
}

# three RATE CHANNELS > raw s16 little-endian samples: 400, 1000 and 2500 Hz for a second each
three() {
  perl -e '
    my ($r, $ch) = @ARGV; srand(11);
    my $pi = 3.14159265358979; my @f = (400, 1000, 2500);
    for my $i (0 .. 3 * $r - 1) {
      my $t = $i / $r; my $s = 0.3 * sin(2 * $pi * $f[int($t)] * $t);
      print pack("s<", int(32767 * ($s + 0.05 * (rand() - 0.5)))) for 1 .. $ch;
    }' "$@"
}

# wav FILE RATE CHANNELS BITS FLOAT(0/1) < raw samples
wav() {
  perl -e '
    my ($file, $r, $ch, $bits, $float) = @ARGV; local $/; binmode STDIN; my $d = <STDIN>;
    open(my $o, ">", $file) or die; binmode $o;
    my $ba = $ch * $bits / 8;
    print $o "RIFF", pack("V", 36 + length($d)), "WAVE", "fmt ", pack("VvvVVvv", 16, $float ? 3 : 1, $ch, $r,
      $r * $ba, $ba, $bits), "data", pack("V", length($d)), $d;' "$@"
}

signal 22050 2 1 s16 | wav "$out/tone.wav" 22050 2 16 0
signal 16000 1 1 u8 | wav "$out/tone-u8.wav" 16000 1 8 0
signal 16000 1 1 s24 | wav "$out/tone-s24.wav" 16000 1 24 0
signal 16000 1 1 f32 | wav "$out/tone-f32.wav" 16000 1 32 1
perl -e 'print "\0" x (8000 * 2 * 60)' | wav "$out/rate-8000-60s.wav" 8000 1 16 0
signal 44100 2 1 s16 > "$out/raw44"
lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m j -b 128 "$out/raw44" "$out/tone.mp3" 2>/dev/null
three 44100 2 > "$out/raw3"
wav "$out/three.wav" 44100 2 16 0 < "$out/raw3"
lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m j -b 128 --nores "$out/raw3" "$out/three.mp3" 2>/dev/null

if command -v ffmpeg >/dev/null; then
  ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
  # Bit-exact muxing (no random Ogg serial, no encoder version) keeps the files reproducible.
  bx=(-fflags +bitexact -flags:a +bitexact -flags:v +bitexact)
  in44=(-f s16le -ar 44100 -ac 2 -i "$out/raw44")
  ff "${in44[@]}" -c:a aac -aac_pns 0 -b:a 128k "${bx[@]}" -movflags +faststart "$out/tone.m4a"
  ff "${in44[@]}" -c:a aac -aac_pns 0 -b:a 96k "${bx[@]}" -f adts "$out/tone.aac"
  ff "${in44[@]}" -c:a libvorbis -q:a 4 "${bx[@]}" "$out/tone.ogg"
  signal 22050 2 1 s16 > "$out/raw22"
  ff -f s16le -ar 22050 -ac 2 -i "$out/raw22" -c:a flac "${bx[@]}" "$out/tone.flac"
  signal 22050 1 1 s16 > "$out/raw22m"
  ff -f lavfi -i "testsrc=size=64x48:rate=10:duration=1" -f s16le -ar 22050 -ac 1 -i "$out/raw22m" \
    -map 0:v -map 1:a -c:v mpeg4 -c:a aac -b:a 64k "${bx[@]}" -movflags +faststart "$out/video-first.mp4"
  in3=(-f s16le -ar 44100 -ac 2 -i "$out/raw3")
  ff "${in3[@]}" -c:a libvorbis -q:a 4 "${bx[@]}" "$out/three.ogg"
  ff "${in3[@]}" -c:a aac -aac_pns 0 -b:a 128k "${bx[@]}" -movflags +faststart "$out/three.m4a"
  ff "${in3[@]}" -c:a flac "${bx[@]}" "$out/three.flac"
  for f in "${coded[@]}" tone.wav tone-u8.wav tone-s24.wav tone-f32.wav three.ogg three.m4a three.flac three.wav \
           three.mp3; do
    ff -i "$out/$f" -map 0:a -f f32le -c:a pcm_f32le "$out/$f.f32"
  done
  # The MP3's first packet carries the samples FFmpeg skips, its last those it discards.
  ffprobe -v error -select_streams a:0 -show_entries packet_side_data=skip_samples,discard_padding -of compact \
    "$out/three.mp3" | tr '|' '\n' | awk -F= '/^(skip_samples|discard_padding)=/ { n += $2 } END { print n + 0 }' \
    > "$out/three.mp3.trim"
  if [ "$bench" = "--bench" ]; then
    signal 44100 2 30 s16 > "$out/raw44"
    ff "${in44[@]}" -c:a aac -b:a 128k -movflags +faststart "$out/bench-aac.m4a"
  fi
  rm -f "$out/raw22" "$out/raw22m"
else
  for f in "${coded[@]}"; do cp "$checked_in/$f" "$out/$f"; done
  want="$version"
fi
rm -f "$out/raw44" "$out/raw3"
echo "$want" > "$out/.done"
