#!/usr/bin/env bash
# Makes the MP3 reference material for the audio tests and the benchmark:
#   tools/make-mp3-fixtures.sh OUTDIR
# Generated signals (a sweep with noise bursts on the left, a gated tone with clicks on the
# right) are encoded with lame at every MPEG audio rate (8 to 48 kHz), mono, stereo and joint
# stereo, CBR (Info tag) and VBR (Xing tag), some with ID3v2 tags; each file is decoded with
# mpg123 into 32-bit float (no gapless trimming) as the reference. OUTDIR/manifest lists
#   name rate channels samples-per-frame vbr id3 lame-tag-asked
# Safe to run from several processes at once: the first one builds, the others wait.
set -euo pipefail
out="${1:?usage: make-mp3-fixtures.sh OUTDIR}"
version=5
mkdir -p "$out"
exec 9>"$out/.lock"
flock 9
if [ -f "$out/.done" ] && [ "$(cat "$out/.done")" = "$version" ]; then exit 0; fi
rm -f "$out/.done" "$out/manifest.tmp"

signal() {  # rate channels seconds seed > raw s16le
  perl -e '
    my ($r, $ch, $sec, $seed) = @ARGV; srand($seed);
    my $pi = 3.14159265358979; my $n = int($r * $sec);
    for my $i (0 .. $n - 1) {
      my $t = $i / $r;
      my $l = 0.45 * sin(2 * $pi * (80 + 0.3 * $r * $t / $sec) * $t)
            + (($i % int($r / 3)) < $r / 40 ? 0.3 * (rand() - 0.5) : 0.01 * (rand() - 0.5));
      my $g = $t > $sec / 3 ? 0.35 : 0.08;
      my $rr = $g * sin(2 * $pi * 440 * $t) + (($i % int($r / 5)) < 3 ? 0.6 : 0)
            + 0.05 * sin(2 * $pi * 3000 * $t);
      if ($ch == 1) { print pack("s<", int(32767 * ($l + $rr) / 2)); }
      else { print pack("s<s<", int(32767 * $l), int(32767 * $rr)); }
    }' "$@"
}

# name rate-kHz mode(m/s/j) vbr(0/1) id3(0/1) lame-options...
fixtures=(
  "8000-m-cbr 8 m 0 0 -b 24"
  "8000-j-vbr 8 j 1 1 -V 5"
  "11025-s-cbr 11.025 s 0 1 -b 32"
  "11025-j-vbr 11.025 j 1 0 -V 4"
  "12000-m-vbr 12 m 1 0 -V 6"
  "12000-j-cbr 12 j 0 0 -b 40"
  "16000-s-vbr 16 s 1 0 -V 3"
  "16000-j-cbr 16 j 0 1 -b 48"
  "22050-m-cbr 22.05 m 0 0 -b 48"
  "22050-j-vbr 22.05 j 1 1 -V 2"
  "24000-s-cbr 24 s 0 0 -b 64"
  "24000-j-vbr 24 j 1 0 -V 4"
  "32000-m-vbr 32 m 1 1 -V 5"
  "32000-j-cbr 32 j 0 0 -b 96"
  "44100-j-cbr 44.1 j 0 0 -b 128"
  "44100-s-vbr 44.1 s 1 1 -V 0"
  "44100-m-cbr 44.1 m 0 0 -b 64"
  "48000-j-vbr 48 j 1 0 -V 3"
  "48000-s-cbr 48 s 0 1 -b 320"
  "48000-m-vbr 48 m 1 0 -V 7"
)

for f in "${fixtures[@]}"; do
  set -- $f
  name=$1 khz=$2 mode=$3 vbr=$4 id3=$5
  shift 5
  rate=$(perl -e "print int($khz * 1000 + 0.5)")
  ch=2; [ "$mode" = m ] && ch=1
  spf=1152; [ "$rate" -lt 32000 ] && spf=576
  signal "$rate" "$ch" 2.5 "$rate" > "$out/$name.raw"
  tags=()
  [ "$id3" = 1 ] && tags=(--id3v2-only --tt "fixture $name" --ta "vantri" --pad-id3v2-size 2000)
  lame --quiet -r -s "$khz" --bitwidth 16 --signed --little-endian -m "$mode" --resample "$khz" \
    "$@" "${tags[@]}" "$out/$name.raw" "$out/$name.mp3" 2>/dev/null
  mpg123 -q --no-gapless -e f32 -s "$out/$name.mp3" > "$out/$name.f32" 2>/dev/null
  rm -f "$out/$name.raw"
  echo "$name $rate $ch $spf $vbr $id3 1" >> "$out/manifest.tmp"
done

# Without any tag (linear seeking and the bit-rate duration): -t leaves out the Info frame.
signal 44100 2 2.5 7 > "$out/plain.raw"
lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m j -b 128 -t "$out/plain.raw" \
  "$out/44100-j-cbr-notag.mp3" 2>/dev/null
mpg123 -q --no-gapless -e f32 -s "$out/44100-j-cbr-notag.mp3" > "$out/44100-j-cbr-notag.f32" 2>/dev/null
signal 22050 1 2.5 9 > "$out/plain.raw"
lame --quiet -r -s 22.05 --bitwidth 16 --signed --little-endian -m m -b 32 -t "$out/plain.raw" \
  "$out/22050-m-cbr-notag.mp3" 2>/dev/null
mpg123 -q --no-gapless -e f32 -s "$out/22050-m-cbr-notag.mp3" > "$out/22050-m-cbr-notag.f32" 2>/dev/null
rm -f "$out/plain.raw"
echo "44100-j-cbr-notag 44100 2 1152 0 0 0" >> "$out/manifest.tmp"
echo "22050-m-cbr-notag 22050 1 576 0 0 0" >> "$out/manifest.tmp"

# With a CRC in every frame.
signal 44100 2 2.5 5 > "$out/plain.raw"
lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m j -b 128 -p "$out/plain.raw" \
  "$out/44100-j-cbr-crc.mp3" 2>/dev/null
mpg123 -q --no-gapless -e f32 -s "$out/44100-j-cbr-crc.mp3" > "$out/44100-j-cbr-crc.f32" 2>/dev/null
echo "44100-j-cbr-crc 44100 2 1152 0 0 1" >> "$out/manifest.tmp"
# A full-scale square wave (the output saturates).
perl -e 'for my $i (0 .. 44099) { my $v = ($i % 100) < 50 ? 32767 : -32768; print pack("s<s<", $v, $v); }' \
  > "$out/plain.raw"
lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m j -b 192 "$out/plain.raw" \
  "$out/square.mp3" 2>/dev/null
mpg123 -q --no-gapless -e f32 -s "$out/square.mp3" > "$out/square.f32" 2>/dev/null
echo "square 44100 2 1152 0 0 1" >> "$out/manifest.tmp"
rm -f "$out/plain.raw"

# Benchmark material: 30 s of 44.1 kHz stereo at 128 kbit/s and 22.05 kHz mono.
signal 44100 2 30 11 > "$out/bench.raw"
lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m j -b 128 "$out/bench.raw" \
  "$out/bench-44100-stereo-128k.mp3" 2>/dev/null
signal 22050 1 30 12 > "$out/bench.raw"
lame --quiet -r -s 22.05 --bitwidth 16 --signed --little-endian -m m -b 48 "$out/bench.raw" \
  "$out/bench-22050-mono.mp3" 2>/dev/null
rm -f "$out/bench.raw"

mv "$out/manifest.tmp" "$out/manifest"
echo "$version" > "$out/.done"
