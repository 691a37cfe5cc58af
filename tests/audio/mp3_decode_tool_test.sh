#!/usr/bin/env bash
# The mp3-decode tool end to end: every failure exits 1 and says what went wrong in words, a
# file without a single frame is a failure, the output of a failed run is removed.
#   mp3_decode_tool_test.sh MP3_DECODE_TOOL
set -uo pipefail
tool="$1"
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$top/tests/support/common/temp_dir.sh" mp3-decode
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# decodes NAME STATUS MESSAGE: runs the tool on $work/NAME; checks status and stderr.
decodes() {
  local name="$1" want="$2" says="$3" got
  "$tool" "$work/$name" "$work/$name.raw" >"$work/$name.out" 2>"$work/$name.err"
  got=$?
  [ "$got" = "$want" ] || fail "$name: exit status $got, expected $want ($(cat "$work/$name.err"))"
  grep -qF -- "$says" "$work/$name.err" "$work/$name.out" || fail "$name: output lacks '$says': $(cat "$work/$name.err")"
  if [ "$want" != 0 ] && [ -e "$work/$name.raw" ]; then fail "$name: the output of a failed run is left"; fi
}

: >"$work/empty.mp3"
decodes empty.mp3 1 "no MPEG audio frame in the file"
# An ID3v2 tag (10-byte header, 20 bytes of frames) and nothing after it.
{ printf 'ID3\x03\x00\x00\x00\x00\x00\x14'; head -c 20 /dev/zero; } >"$work/tag-only.mp3"
decodes tag-only.mp3 1 "no MPEG audio frame in the file"
echo "this is not audio, only some text long enough to be probed" >"$work/text.mp3"
decodes text.mp3 1 "not MPEG audio"
decodes missing.mp3 1 "No such file or directory"
mkdir "$work/folder.mp3"
decodes folder.mp3 1 "Is a directory"
# Half a second of silence, encoded: decodes, prints rate and channels.
head -c 44100 /dev/zero | lame --quiet -r -s 44.1 --bitwidth 16 -m m - "$work/silence.mp3"
decodes silence.mp3 0 "44100 1"
[ -s "$work/silence.mp3.raw" ] || fail "silence.mp3: no PCM written"
"$tool" "$work/silence.mp3" "$work/no-such-dir/out.raw" 2>"$work/unwritable.err"
[ $? = 1 ] && grep -qF "no-such-dir/out.raw: No such file or directory" "$work/unwritable.err" \
  || fail "unwritable output: $(cat "$work/unwritable.err")"
"$tool" >/dev/null 2>&1
[ $? = 2 ] || fail "no arguments: not a usage error"
exit $((failures > 0))
