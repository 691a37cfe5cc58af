#!/usr/bin/env bash
# Images and fonts in a game package run by `./vantri run` against the build in $1: once from
# its directory and once from the application package's zip ("rt-assets:/game"); both runs get
# that archive as the application package (its assets/shared/z.png is "rt-assets:/shared/z.png")
# and a user-data directory holding u.png; downloads come from the network tests' HTTP server on
# 127.0.0.1. The game ends by asking to exit with one line per result (stdout), right after
# starting 200 more loads that must come to nothing.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1  # the checks read the log
. "$top/tests/support/common/temp_dir.sh" images-run
server_pid=""
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
# The run command's scratch directories and Java2D's copies of fonts read from the archive.
mkdir -p "$work/java-tmp"
export JAVA_TOOL_OPTIONS="-Djava.io.tmpdir=$work/java-tmp"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[ -f "$font" ] || { echo "FAIL: $font is missing (tools/setup.sh installs fonts-dejavu-core)" >&2; exit 1; }
cp -r "$top/tests/desktop/packages/images" "$work/images"
mkdir -p "$work/images/fonts" "$work/user" "$work/app/assets/shared"
cp "$font" "$work/images/fonts/My Font.ttf"
printf 'GIF89a\001\000\001\000\000\000\000;' >"$work/images/img/c.gif"
ffmpeg -v error -f lavfi -i testsrc=s=64x64 -frames:v 1 -pix_fmt rgb24 -y "$work/whole.png" \
  && head -c "$(($(stat -c %s "$work/whole.png") / 2))" "$work/whole.png" >"$work/images/img/cut.png" \
  || fail "ffmpeg could not make the cut image"
cp "$work/images/img/a.png" "$work/user/u.png"
# A 7x3 PNG: the one only the archive holds.
ffmpeg -v error -f lavfi -i color=c=red:s=16x16 -vf scale=7:3 -frames:v 1 -pix_fmt rgb24 -y "$work/app/assets/shared/z.png" \
  || fail "ffmpeg could not make the archive's image"
cp -r "$work/images" "$work/app/assets/game"
(cd "$work/app" && jar --create --no-manifest --file "$work/app.zip" .) || fail "jar could not make the archive"

/usr/bin/python3 "$top/tests/network/server/http_test_server.py" "$work/http.port" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/http.port" ] && break; sleep 0.1; done
[ -s "$work/http.port" ] || { echo "FAIL: the HTTP server did not start" >&2; exit 1; }
# A port that refuses: bound once, then let go.
refused_port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
launch="{\"base\":\"http://127.0.0.1:$(cat "$work/http.port")\",\"refused\":$refused_port}"

run() {
  local name="$1"; shift
  "$top/vantri" run --seconds 60 --app-package "$work/app.zip" --option "_rt_game_env_app_user_data_dir=$work/user" \
    --option _rt_game_env_launch_option="$launch" "$@" "$work/images" >"$work/$name.out" 2>"$work/$name.err"
  local got=$?
  [ "$got" = 0 ] || { fail "$name: exit status $got"; sed 's/^/  | /' "$work/$name.err" >&2; }
  grep -qF "[vantri run] state UNAVAILABLE" "$work/$name.err" || fail "$name: the game did not end"
}
logs() { grep -qF -- "$2" "$work/$1.err" || fail "$1: stderr lacks '$2'"; }

cat >"$work/expected" <<'EOF'
new Image: string Illegal constructor
createImage: true "" 0x0
package png: load 3x2
package jpeg: load 16x9
rt-user png: load 3x2
rt-assets png: load 7x3
data png: load 5x4
data jpeg: load 8x7
http png: load 5x4
http jpeg: load 8x7
http error page: error
http refused: error
http then file: load 16x9
missing file: error
directory: error
gif: error
cut png: error
bad data url: error inside
data url without comma: error
outside: error inside
two sources: load 3x2
empty source mid-load: error inside
empty source after load: "" 0x0 errors 1
loadFont path: My Font
loadFont url: Title
loadFont double quotes: undefined
loadFont missing: undefined
loadFont no name: undefined
loadFont number: undefined
loadFont none: undefined
loadFont not a font: undefined
line heights: true true true
line height of nothing: -1 heard -1
line height arguments: undefined undefined heard 3
EOF

for variant in directory zip; do
  if [ "$variant" = zip ]; then
    run zip --option _rt_game_env_app_package_dir=rt-assets:/game
  else
    run directory
  fi
  diff -u "$work/expected" "$work/$variant.out" >"$work/$variant.diff" \
    || { fail "$variant: stdout differs"; sed 's/^/  | /' "$work/$variant.diff" >&2; }
  logs "$variant" "[ERROR] Failed to invoke _jsb_image_constructor"
  logs "$variant" "rt_image: image on failure to download remote src: http://127.0.0.1:$refused_port/x.png, err: "
  logs "$variant" "rt_image: image on failure to read local src: img/none.png, err: 1"
  logs "$variant" "rt_image: image on failure to read local src: img, err: 9"
  logs "$variant" "rt_image: not support encoded data"
  logs "$variant" "rt_image_png_codec: decode png error"
  logs "$variant" "rt_image: image on failure to parse data uri src : data:image/png;base64,A="
  logs "$variant" "rt_image: image on failure to read local src: data:image/png, err: 1"
  logs "$variant" "rt_image: get file path error, src rt-user:/../../../etc/passwd, code fail no such file or directory "
  logs "$variant" "font file is not exist"
  logs "$variant" "path or fontFamily is empty"
  logs "$variant" "Failed to execute 'loadFont': Value 'path or fontFamily' is not of type 'String'."
  logs "$variant" "Failed to execute 'loadFont': Least 1 arguments required, but only 0 present."
  logs "$variant" "Failed to execute 'getTextLineHeight': Value 'size' is not of type 'number'."
  logs "$variant" "Failed to execute 'getTextLineHeight': Least 5 arguments required, but only 1 present."
  grep -qE "fatal|Segmentation|LoopModel closed with handles still open" "$work/$variant.err" \
    && fail "$variant: the run did not end cleanly"
done
exit $((failures > 0))
