#!/bin/sh
# One check of the release that `cmake --build BUILD --target release` made.
# usage: check-release.sh CHECK BUILD SOURCE ZIP DEB VERSION
set -eu
check=$1 build=$2 src=$3 zip=$4 deb=$5 version=$6
package=zambrelloquintex-intro
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# What the package and cmake --install put under /usr, worked out from the install rules' intent.
expected_tree() {
  cat <<LIST
usr/bin/intro
usr/bin/intro-capture
usr/share/applications/$package.desktop
usr/share/doc/$package/README.md
usr/share/doc/$package/changelog.gz
usr/share/doc/$package/copyright
usr/share/icons/hicolor/256x256/apps/$package.png
usr/share/man/man1/intro-capture.1.gz
usr/share/man/man6/intro.6.gz
usr/share/$package/INTRO.COM
usr/share/$package/dosbox.conf
usr/share/$package/intro.html
LIST
}
# tree DIR: the files under DIR, one a line, sorted.
tree() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }

unpack_zip() { (cd "$scratch" && cmake -E tar xf "$zip"); }
unpack_deb() { dpkg-deb -x "$deb" "$scratch/root"; }

# crlf_ascii FILE: every line ends in CR LF, and every byte is printable ASCII or CR LF.
crlf_ascii() {
  [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$1 does not end in CR LF"
  if LC_ALL=C grep -q "$(printf '[^ -~\r]')" "$1"; then fail "$1 has a byte outside printable ASCII"; fi
  lines=$(wc -l <"$1")
  [ "$(LC_ALL=C grep -c "$(printf '\r')\$" "$1")" -eq "$lines" ] || fail "$1 has a line without CR"
}

case $check in
zip_holds_the_release_files)
  [ "$(basename "$zip")" = "$package-$version.zip" ] || fail "the archive is named $(basename "$zip")"
  names=$(cmake -E tar tf "$zip" | tr '\n' ' ')
  [ "$names" = "INTRO.COM FILE_ID.DIZ README.TXT dosbox.conf intro.html intro.mp4 " ] ||
    fail "the archive holds: $names"
  unpack_zip
  # The INTRO.COM that the DOSBox tests run, the page that the browser tests load.
  cmp "$scratch/INTRO.COM" "$build/INTRO.COM" || fail "INTRO.COM is not the tested one"
  cmp "$scratch/intro.html" "$build/web/intro.html" || fail "intro.html is not the tested one"
  cmp "$scratch/dosbox.conf" "$src/platform/dos/dosbox.conf" || fail "dosbox.conf differs"
  # The whole show with six seconds of starfield: frames 0 to 565, at 125875/1796 a second.
  packets=$(ffprobe -v error -select_streams v:0 -count_packets \
    -show_entries stream=nb_read_packets,r_frame_rate -of csv=p=0 "$scratch/intro.mp4")
  [ "$packets" = "125875/1796,566" ] || fail "intro.mp4: $packets"
  ;;
dos_texts_fit_dos)
  unpack_zip
  diz=$scratch/FILE_ID.DIZ
  crlf_ascii "$diz"
  crlf_ascii "$scratch/README.TXT"
  [ "$(wc -l <"$diz")" -le 10 ] || fail "FILE_ID.DIZ has $(wc -l <"$diz") lines, more than 10"
  long=$(tr -d '\r' <"$diz" | awk 'length($0) > 45 { print NR ": " length($0) }')
  [ -z "$long" ] || fail "FILE_ID.DIZ lines longer than 45: $long"
  grep -q "v$version" "$diz" || fail "FILE_ID.DIZ does not name version $version"
  ;;
deb_installs_every_file)
  [ "$(basename "$deb")" = "${package}_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "the package is named $(basename "$deb")"
  unpack_deb
  expected_tree >"$scratch/expected"
  tree "$scratch/root" >"$scratch/got"
  diff "$scratch/expected" "$scratch/got" || fail "the package's files differ from the list"
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libsdl2-2.0-0 libpng16-16 libgif7 zlib1g libc6; do
    echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
  done
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version"
  ;;
installed_programs_run)
  unpack_deb
  for program in intro intro-capture; do
    out=$("$scratch/root/usr/bin/$program" --version)
    [ "$out" = "$program $version" ] || fail "$program --version printed: $out"
  done
  # The installed intro-capture runs the show: the title screen complete at frame 35.
  "$scratch/root/usr/bin/intro-capture" --out "$scratch" --frames 35 --key 35 >/dev/null
  [ -s "$scratch/frame-00035.png" ] || fail "the installed intro-capture wrote no still"
  zcat "$scratch/root/usr/share/man/man6/intro.6.gz" | grep -q "/usr/share/$package/INTRO.COM" ||
    fail "intro(6) does not name where INTRO.COM is"
  ;;
install_tree_is_the_package_tree)
  DESTDIR="$scratch/installed" cmake --install "$build" --prefix /usr >/dev/null
  unpack_deb
  tree "$scratch/installed" >"$scratch/installed.list"
  tree "$scratch/root" >"$scratch/deb.list"
  diff "$scratch/deb.list" "$scratch/installed.list" || fail "cmake --install's tree differs"
  cmp "$scratch/installed/usr/share/$package/INTRO.COM" "$build/INTRO.COM"
  ;;
*) fail "no such check: $check" ;;
esac
