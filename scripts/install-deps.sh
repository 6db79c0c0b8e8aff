#!/bin/sh
# Installs on Debian 12 what one of the Makefile's commands needs, and nothing more:
#
#   scripts/install-deps.sh COMMAND     (run, test, web, dos, docs, bench, fuzz, release)
#
# Only what is missing is installed: Debian's packages with apt-get (through sudo when not run
# as root), then the browser tests' npm packages with `npm ci`, as their lock files pin them.
# It prints one line saying what it installs and for what; apt-get's, dpkg's and npm's own
# output goes to a log, whose path and last lines are shown only when an install fails.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
log=${INSTALL_LOG:-$here/build/install.log}

# Each package is named once, in the one list of the part that needs it.
build="build-essential cmake ninja-build"     # the compiler, binutils, make, CMake, Ninja
window="libsdl2-dev"                          # intro: SDL2 and, through it, X11 and Wayland
capture="libpng-dev libgif-dev zlib1g-dev"    # intro-capture: PNG stills, APNG's zlib, GIF
clang="clang"                                 # INTRO.COM (clang++ -m16) and the fuzzers
dosbox="dosbox"                               # INTRO.COM run on an emulated PC
web="emscripten"                              # the page: C++ to WebAssembly (brings node)
unit="libgtest-dev"                           # the unit tests: GoogleTest
# The end-to-end tests: the window under a private X server driven by xdotool and read by an X
# probe, the MP4s decoded by ffmpeg and by OpenH264, the page in Debian's chromium driven from
# Debian's node.
tests="xvfb xauth xdotool libx11-dev ffmpeg libopenh264-dev chromium nodejs npm"
# The release: its archive, and the tool with which CPack finds the package's dependencies.
release="zip file"
# The release tests: a standard Debian root, made once, that the package is installed into.
release_tests="debootstrap"
lint="lintian"                                # the Debian package checked by Debian's rules
fuzz="libclang-rt-14-dev"                     # clang's libFuzzer and sanitizer runtimes
bench="libbenchmark-dev"                      # the headless machine's benchmark
mingw="g++-mingw-w64-x86-64-win32"            # INTROWIN.EXE: the 64-bit Windows compiler
wine="wine wine64"                            # INTROWIN.EXE run under wine (tests, bench)

# Folders whose package-lock.json `npm ci` installs.
web_tests="tests/web"                         # playwright-core, which drives chromium
web_bench="bench/web"                         # the page's reference pages (bench only)

case ${1:-} in
  run)   packages="$build $window" npm_dirs="" ;;
  docs)  packages="$build $capture" npm_dirs="" ;;
  web)   packages="$build $web" npm_dirs="" ;;
  dos)   packages="$build $clang $dosbox" npm_dirs="" ;;
  test)  packages="$build $window $capture $clang $dosbox $web $unit $tests $release $release_tests $mingw $wine"
         npm_dirs="$web_tests" ;;
  release) packages="$build $window $capture $clang $web $mingw $release $lint" npm_dirs="" ;;
  fuzz)  packages="$build $capture $clang $unit $fuzz" npm_dirs="" ;;
  bench) packages="$build $window $capture $clang $dosbox $web $unit $tests $bench $mingw $wine"
         npm_dirs="$web_tests $web_bench" ;;
  *) echo "usage: $0 run|test|web|dos|docs|bench|fuzz|release" >&2; exit 2 ;;
esac

# installed PACKAGE: whether PACKAGE is installed. A node not from Debian (such as NodeSource's
# nodejs package) carries an npm of its own, and conflicts with Debian's npm package.
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed" ||
    { [ "$1" = npm ] && command -v npm >/dev/null; }
}

missing=""
for p in $packages; do
  installed "$p" || missing="$missing $p"
done
stale=""
for d in $npm_dirs; do
  [ -f "$here/$d/package-lock.json" ] || continue
  cmp -s "$here/$d/package-lock.json" "$here/$d/node_modules/.installed-lock" || stale="$stale $d"
done
[ -n "$missing$stale" ] || exit 0

# fail STEP: the step that failed, the log's path and its last lines; exit 1.
fail() {
  echo "install-deps: $1 failed; the last lines of $log:" >&2
  tail -n 15 "$log" >&2
  exit 1
}

mkdir -p "$(dirname "$log")"
: >"$log"
what="${missing# }"
[ -z "$stale" ] || what="${what:+$what, }npm ci in${stale}"
echo "installing for make $1: $what (log: $log)"

if [ -n "$missing" ]; then
  as_root=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null ||
      { echo "install-deps: run as root, or install sudo, to install:$missing" >&2; exit 1; }
    as_root="sudo"
  fi
  apt="$as_root env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o Dpkg::Use-Pty=0"
  $apt update >>"$log" 2>&1 || fail "apt-get update"
  # shellcheck disable=SC2086
  $apt install --no-install-recommends $missing >>"$log" 2>&1 || fail "apt-get install"
fi

for d in $stale; do
  (cd "$here/$d" && npm ci --no-audit --no-fund --loglevel=error) >>"$log" 2>&1 ||
    fail "npm ci in $d"
  cp "$here/$d/package-lock.json" "$here/$d/node_modules/.installed-lock"
done
