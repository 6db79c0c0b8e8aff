#!/bin/sh
# Install with apt-get whatever of the build's Debian 12 packages is missing.
set -e
# libclang-rt-14-dev: clang's libFuzzer and sanitizer runtimes, which clang only recommends.
# ffmpeg: the recording tests decode and probe the MP4s with it, apart from our own writer.
packages="build-essential binutils cmake g++ clang pkg-config libsdl2-dev libx11-dev libpng-dev
  libclang-rt-14-dev libgtest-dev libbenchmark-dev xvfb xauth xdotool dosbox
  libgif-dev ffmpeg zlib1g-dev
  emscripten chromium"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
fi
# The browser tests' driver, playwright-core, as tests/web/package-lock.json pins it.
web="$(dirname "$0")/../tests/web"
cmp -s "$web/package-lock.json" "$web/node_modules/.installed-lock" ||
  (cd "$web" && npm ci --no-audit --no-fund && cp package-lock.json node_modules/.installed-lock)
