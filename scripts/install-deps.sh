#!/bin/sh
# Installs on Debian 12 what one of the Makefile's commands needs, and nothing more:
#
#   scripts/install-deps.sh [--list] COMMAND NEED...
#
# The Makefile gives each command's NEEDs (make list-deps shows them): the parts of the build it
# turns on (WINDOW, CAPTURE, WEB, DOS, WIN32, TESTS: the top CMakeLists.txt's options), what
# else it runs (the lower-case needs below) and the folders whose npm packages it uses. COMMAND
# only names the command in the message.
# Only what is missing is installed: Debian's packages with apt-get (through sudo when not run
# as root), then the npm folders' packages with `npm ci`, as their lock files pin them. It
# prints one line saying what it installs and for what; apt-get's, dpkg's and npm's own output
# goes to a log, whose path and last lines are shown only when an install fails.
# With --list it installs nothing and prints every package and npm folder the NEEDs bring,
# installed or not.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
log=${INSTALL_LOG:-$here/build/install.log}

usage() {
  echo "usage: $0 [--list] COMMAND NEED... (the Makefile's commands give their needs)" >&2
  exit 2
}
list=""
[ "${1:-}" != --list ] || { list=1; shift; }
[ $# -ge 2 ] || usage
make_command=$1
shift

packages="" npm_dirs=""
# add PACKAGE...: PACKAGEs added to what is needed, each once.
add() {
  for p; do
    case " $packages " in *" $p "*) ;; *) packages="${packages:+$packages }$p" ;; esac
  done
}
# Each package is named once, with what needs it; clang builds both INTRO.COM and the fuzzers.
clang="clang"
# need NEED: NEED's packages or npm folder added to what is needed; false for an unknown NEED.
need() {
  case $1 in
    # The build's parts.
    WINDOW)  add libsdl2-dev ;;                     # intro: SDL2 and, through it, X11 and Wayland
    CAPTURE) add libpng-dev libgif-dev zlib1g-dev ;; # intro-capture: PNG stills, APNG's zlib, GIF
    WEB)     add emscripten ;;                      # the page: C++ to WebAssembly (brings node)
    DOS)     add $clang ;;                          # INTRO.COM: clang++ -m16
    WIN32)   add g++-mingw-w64-x86-64-win32 ;;      # INTROWIN.EXE: the 64-bit Windows compiler
    # The tests: GoogleTest, and OpenH264 (found by pkg-config), whose decoder the recording
    # tests hold the MP4s to.
    TESTS)   add libgtest-dev pkgconf libopenh264-dev ;;
    # What the commands run besides.
    dosbox)  add dosbox ;;                          # INTRO.COM run on an emulated PC
    wine)    add wine wine64 ;;                     # INTROWIN.EXE run under wine
    # The end-to-end tests: the window under a private X server driven by xdotool and read by
    # an X probe, the MP4s decoded by ffmpeg, the page in Debian's chromium driven from
    # Debian's node.
    test-tools) add xvfb xauth xdotool libx11-dev ffmpeg chromium nodejs npm ;;
    # The release: its archive, and the tool with which CPack finds the package's dependencies.
    release-tools) add zip file ;;
    # The release tests: a standard Debian root, made once, that the package is installed into.
    release-tests) add debootstrap ;;
    lintian) add lintian ;;                         # the Debian package checked by Debian's rules
    fuzzers) add $clang libclang-rt-14-dev ;;       # clang's libFuzzer and sanitizer runtimes
    benchmarks) add libbenchmark-dev ;;             # the headless machine's benchmark
    # A folder whose package-lock.json `npm ci` installs: tests/web has playwright-core, which
    # drives chromium; bench/web the page's reference pages.
    */*) [ -f "$here/$1/package-lock.json" ] || return 1
         npm_dirs="${npm_dirs:+$npm_dirs }$1" ;;
    *) return 1 ;;
  esac
}

add build-essential cmake ninja-build           # the compiler, binutils, make, CMake, Ninja
for n; do
  need "$n" || { echo "install-deps: unknown need $n" >&2; usage; }
done
if [ -n "$list" ]; then
  echo "make $make_command: $packages${npm_dirs:+; npm ci in $npm_dirs}"
  exit 0
fi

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
echo "installing for make $make_command: $what (log: $log)"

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
