#!/bin/sh
# One check of the release that `cmake --build BUILD --target release` made.
# usage: check-release.sh CHECK BUILD SOURCE ZIP DEB VERSION
set -eu
check=$1 build=$2 src=$3 zip=$4 deb=$5 version=$6
package=zambrelloquintex-intro
# The installed commands: the build's intro and intro-capture under names no Debian package has.
window=$package capture=$package-capture
# Programs of other packages that the installed texts may tell a user to run.
others="dosbox"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# What the package and cmake --install put under /usr, worked out from the install rules' intent.
expected_tree() {
  cat <<LIST
usr/bin/$window
usr/bin/$capture
usr/share/applications/$package.desktop
usr/share/doc/$package/README
usr/share/doc/$package/changelog.gz
usr/share/doc/$package/copyright
usr/share/icons/hicolor/256x256/apps/$package.png
usr/share/man/man1/$capture.1.gz
usr/share/man/man6/$window.6.gz
usr/share/$package/INTRO.COM
usr/share/$package/dosbox.conf
usr/share/$package/intro.html
LIST
}
# The archive's members in their order, each with what it is: a text (DOS's CR LF, printable
# ASCII, for someone who unpacked the archive) or a file of its own kind.
zip_members() {
  cat <<LIST
INTRO.COM program
INTROWIN.EXE program
FILE_ID.DIZ text
README.TXT text
LICENSE.TXT text
dosbox.conf text
intro.html page
intro.mp4 video
LIST
}
zip_texts() { zip_members | awk '$2 == "text" { print $1 }'; }
# tree DIR: the files under DIR, one a line, sorted.
tree() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }

unpack_zip() { (cd "$scratch" && cmake -E tar xf "$zip"); }
unpack_deb() { dpkg-deb -x "$deb" "$scratch/root"; }

# crlf_ascii FILE: every line ends in CR LF, and every byte is printable ASCII or CR LF.
crlf_ascii() {
  [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$1 does not end in CR LF"
  LC_ALL=C grep -q "$(printf '[^ -~\r]')" "$1" && fail "$1 has a control or non-ASCII byte"
  lines=$(wc -l <"$1")
  [ "$(LC_ALL=C grep -c "$(printf '\r')\$" "$1")" -eq "$lines" ] || fail "$1 has a line without CR"
}

# written_settings: every setting of the developers' dosbox.conf (the one the DOSBox tests run),
# one "section key value" a line; dosbox_settings CONF: the same settings as DOSBox reads them
# from CONF. A batch file asks DOSBox's CONFIG for each one, into a file of its own.
written_settings() {
  awk -F= '/^\[/ { gsub(/[][]/, ""); s = $0 } /^[a-z][a-z0-9]*=/ { print s, $1, $2 }' \
    "$src/platform/dos/dosbox.conf"
}
dosbox_settings() {
  settings=$(written_settings | cut -d' ' -f1,2)
  run=$scratch/dosbox
  rm -rf "$run" && mkdir -p "$run"
  echo "$settings" | awk '{ printf "config -get %s %s > S%d.TXT\r\n", $1, $2, NR }
    END { printf "exit\r\n" }' >"$run/GET.BAT"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 \
    dosbox -conf "$1" -c "mount c $run" -c "c:" -c "GET" >"$run.log" 2>&1 ||
    fail "dosbox did not run: $(tail -3 "$run.log")"
  echo "$settings" | awk -v run="$run" '{ file = run "/S" NR ".TXT"; value = ""
    while ((getline line < file) > 0) value = value line
    sub(/\r$/, "", value); print $1, $2, value }'
}

# The rules for a text that a user of the release reads: what in it would name a thing of the
# source tree (its folders and files, build/, the Makefile's commands, CMake's), as extended
# regular expressions.
source_words() {
  folders=$( (cd "$src" && ls -d -- */ | tr -d / | grep -v '^build'; echo build) | paste -sd'|')
  files=$( (cd "$src" && find . -maxdepth 1 -type f ! -name '.*' | sed 's|^\./||;s/\./\\./g') |
    paste -sd'|')
  targets=$(sed -n 's/^\([a-z][a-z-]*\):.*/\1/p' "$src/Makefile" | paste -sd'|')
  echo "(^|[^/[:alnum:]_.-])($folders)/"
  echo "(^|[^[:alnum:]_.-])($files)([^[:alnum:]_.-]|$)"
  echo "(^|[^[:alnum:]_-])make ($targets)([^[:alnum:]_-]|$)"
  echo "(^|[^[:alnum:]_-])(cmake|ctest|ninja)([^[:alnum:]_-]|$)"
}
# no_source_words FILE: FILE names nothing of the source tree.
no_source_words() {
  source_words | while read -r rule; do
    found=$(grep -nE -- "$rule" "$1" | head -1 | tr -d '\r')
    [ -z "$found" ] || fail "$(basename "$1") names the source tree, line $found"
  done
}
# file_names FILE: the file names that FILE mentions (NAME.EXT, the extension not a number).
file_names() {
  tr -d '\r' <"$1" | grep -oE '[[:alnum:]_-]+\.[[:alpha:]][[:alnum:]]{1,3}([^[:alnum:]]|$)' |
    sed 's/[^[:alnum:]]$//' | LC_ALL=C sort -u
}
# paths FILE: the absolute paths that FILE mentions, without a closing stop or comma.
paths() {
  grep -oE '(^|[[:space:]("])/[[:alnum:]_./-]+' "$1" | sed 's/^[[:space:]("]//;s/[.,:]$//' |
    LC_ALL=C sort -u
}
# installed_command NAME: NAME is a program that the package installs, or one of others'.
installed_command() {
  [ -f "$scratch/root/usr/bin/$1" ] || case " $others " in *" $1 "*) ;; *) return 1 ;; esac
}
# man_page_commands PAGE: the commands that the page's bold words (.B, .BR) name, and the pages
# that it refers to, as NAME or NAME(SECTION).
man_page_commands() {
  sed -n 's/^\.BR\{0,1\} \([[:alpha:]][^ ]*\)\( (\([0-9]\))\)\{0,1\}.*/\1(\3)/p' "$1" |
    sed 's/\\-/-/g;s/()$//' | LC_ALL=C sort -u
}

# The installed texts: each names only what the package installs, its commands by their
# installed names.
check_installed_text() {
  no_source_words "$1"
  for path in $(paths "$1"); do
    [ -e "$scratch/root$path" ] || fail "$1 names $path, which the package does not install"
  done
}
check_man_page() {
  page=$(basename "$1" | sed 's/\.[0-9]\.gz$//')
  zcat "$1" >"$scratch/page"
  check_installed_text "$scratch/page"
  [ "$(sed -n 's/^\.TH \([^ ]*\) .*/\1/p' "$scratch/page")" = "$(echo "$page" | tr a-z A-Z)" ] ||
    fail "$page's title is not its name: $(grep '^\.TH' "$scratch/page")"
  [ "$(sed -n '/^\.SH NAME/{n;s/ .*//p}' "$scratch/page")" = "$page" ] ||
    fail "$page's NAME is not its name"
  for named in $(man_page_commands "$scratch/page"); do
    case $named in
    *"("*) name=${named%(*} section=$(echo "$named" | tr -dc 0-9)
      [ -f "$scratch/root/usr/share/man/man$section/$name.$section.gz" ] ||
        installed_command "$name" || fail "$page refers to $named, not installed" ;;
    *) installed_command "$named" || fail "$page names the command $named, not installed" ;;
    esac
  done
}
check_readme() {
  check_installed_text "$1"
  # Its examples (lines indented by 2 or 4) start with a command or a path that it installs.
  for word in $(sed -n 's/^ \{2\}\( \{2\}\)\{0,1\}\([^ ]\)/\2/p' "$1" | cut -d' ' -f1); do
    case $word in /*) ;; *) installed_command "$word" || fail "README names $word, not installed" ;;
    esac
  done
  for page in $(grep -oE 'man [[:alnum:]_-]+' "$1" | cut -d' ' -f2); do
    ls "$scratch/root/usr/share/man/"man*/"$page".*.gz >/dev/null 2>&1 ||
      fail "README sends to man $page, which the package does not install"
  done
}

case $check in
zip_holds_the_release_files)
  [ "$(basename "$zip")" = "$package-$version.zip" ] ||
    fail "the archive is named $(basename "$zip")"
  names=$(cmake -E tar tf "$zip" | tr '\n' ' ')
  [ "$names" = "$(zip_members | cut -d' ' -f1 | tr '\n' ' ')" ] || fail "the archive holds: $names"
  unpack_zip
  # The INTRO.COM that the DOSBox tests run, the page that the browser tests load.
  cmp "$scratch/INTRO.COM" "$build/INTRO.COM" || fail "INTRO.COM is not the tested one"
  cmp "$scratch/INTROWIN.EXE" "$build/INTROWIN.EXE" || fail "INTROWIN.EXE is not the tested one"
  cmp "$scratch/intro.html" "$build/web/intro.html" || fail "intro.html is not the tested one"
  # The whole show with six seconds of starfield: frames 0 to 565, at 125875/1796 a second.
  packets=$(ffprobe -v error -select_streams v:0 -count_packets \
    -show_entries stream=nb_read_packets,r_frame_rate -of csv=p=0 "$scratch/intro.mp4")
  [ "$packets" = "125875/1796,566" ] || fail "intro.mp4: $packets"
  ;;
zip_dosbox_conf_is_the_tested_one)
  # DOSBox reads from the archive's dosbox.conf, CR LF and all, every setting of the one the
  # DOSBox tests run, as that one writes it.
  unpack_zip
  written_settings >"$scratch/written"
  dosbox_settings "$scratch/dosbox.conf" >"$scratch/read"
  diff "$scratch/written" "$scratch/read" || fail "DOSBox reads other settings from the archive's"
  ;;
dos_texts_fit_dos)
  unpack_zip
  for text in $(zip_texts); do crlf_ascii "$scratch/$text"; done
  diz=$scratch/FILE_ID.DIZ
  [ "$(wc -l <"$diz")" -le 10 ] || fail "FILE_ID.DIZ has $(wc -l <"$diz") lines, more than 10"
  long=$(tr -d '\r' <"$diz" | awk 'length($0) > 45 { print NR ": " length($0) }')
  [ -z "$long" ] || fail "FILE_ID.DIZ lines longer than 45: $long"
  grep -q "v$version" "$diz" || fail "FILE_ID.DIZ does not name version $version"
  ;;
texts_are_for_their_readers)
  # The archive's texts name only its members; the package's only what it installs, its
  # commands by their installed names; none names the source tree or how to build.
  unpack_zip
  members=" $(zip_members | cut -d' ' -f1 | tr '\n' ' ')"
  for text in $(zip_texts); do
    no_source_words "$scratch/$text"
    for name in $(file_names "$scratch/$text"); do
      case $members in *" $name "*) ;; *) fail "$text names $name, not in the archive" ;; esac
    done
  done
  unpack_deb
  doc=$scratch/root/usr/share/doc/$package
  check_readme "$doc/README"
  for page in "$scratch/root/usr/share/man/"man*/*.gz; do check_man_page "$page"; done
  desktop=$scratch/root/usr/share/applications/$package.desktop
  check_installed_text "$desktop"
  installed_command "$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")" ||
    fail "the desktop entry runs $(grep '^Exec=' "$desktop")"
  check_installed_text "$scratch/root/usr/share/$package/dosbox.conf"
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
  for pair in "$window:intro" "$capture:intro-capture"; do
    command=${pair%:*} program=${pair#*:}
    out=$("$scratch/root/usr/bin/$command" --version)
    [ "$out" = "$program $version" ] || fail "$command --version printed: $out"
    # The help names the command the user typed.
    out=$("$scratch/root/usr/bin/$command" --help | head -1)
    case $out in "usage: $command "*) ;; *) fail "$command --help begins: $out" ;; esac
  done
  # The installed intro-capture runs the show: the title screen complete at frame 35.
  "$scratch/root/usr/bin/$capture" --out "$scratch" --frames 35 --key 35 >/dev/null
  [ -s "$scratch/frame-00035.png" ] || fail "the installed $capture wrote no still"
  zcat "$scratch/root/usr/share/man/man6/$window.6.gz" | grep -q "/usr/share/$package/INTRO.COM" ||
    fail "$window(6) does not name where INTRO.COM is"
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
