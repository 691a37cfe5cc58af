#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine. Safe to run twice.
#   tools/setup.sh          # as root, or through sudo
# V8 comes from Debian's libnode packages, unpacked into third_party/libnode (git-ignored),
# because the machine's /usr/include/node belongs to another V8 version.
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$top/third_party/libnode"
stamp="$deps/.setup-done-v1"

packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  libuv1-dev zlib1g-dev libminizip-dev libpng-dev libjpeg62-turbo-dev libhttp-parser-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libgbm1
  openjdk-17-jdk-headless
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  lame mpg123 libmpg123-dev  # libmpg123: the peer of the runtime player's benchmark
  # the network tests' servers and certificates, the HTTP bench's peer; the debugger checks' clients
  python3 python3-websockets openssl curl
  python3-pil  # decodes the pictures the export test's game writes, apart from the runtime's codecs
  fonts-dejavu-core fontconfig  # the font a desktop test loads through Java2D, and Java2D's font lookup
  nodejs  # `node inspect`, a client of the debugger checks, and `node --inspect`, the benches' peer
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev ffmpeg
  clang-14 libclang-rt-14-dev
  # what libnode108 links against
  libbrotli1 libc-ares2 libicu72 libnghttp2-14 libssl3 libuv1 zlib1g
)

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$stamp" ]; then
  echo "setup: unpacking libnode (V8) into $deps"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  if ! (cd "$work" && apt-get download libnode108 libnode-dev >/dev/null 2>&1); then
    $SUDO apt-get update -qq
    (cd "$work" && apt-get download libnode108 libnode-dev)
  fi
  rm -rf "$deps"
  mkdir -p "$deps"
  for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$deps"; done
  lib="$(find "$deps" -name 'libnode.so.108' | head -n 1)"
  [ -n "$lib" ] || { echo "setup: libnode.so.108 not found in the packages" >&2; exit 1; }
  [ -f "$deps/usr/include/nodejs/deps/v8/include/v8-inspector.h" ] \
    || { echo "setup: V8 headers not found in libnode-dev" >&2; exit 1; }
  touch "$stamp"
fi
# The 2D context bench's peer (@napi-rs/canvas under Node), from npm into third_party/npm
# (git-ignored); without it that bench skips its peer.
peer="$top/third_party/npm"
if command -v npm >/dev/null && [ ! -d "$peer/node_modules/@napi-rs/canvas" ]; then
  mkdir -p "$peer"
  npm install --prefix "$peer" --no-audit --no-fund --silent @napi-rs/canvas >/dev/null 2>&1 \
    || echo "setup: @napi-rs/canvas could not be installed; the 2D context bench skips its peer" >&2
fi
echo "setup: done"
