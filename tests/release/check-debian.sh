#!/bin/sh
# The Debian package beside Debian's own: checked against the Debian release this machine runs,
# from the Debian mirror that its apt uses (and nothing else on the network).
# usage: check-debian.sh CHECK DEB CACHE
#   paths_are_its_own: no path that the package installs is one that a package of the release
#     ships, in any component, after Debian's own Contents indexes (fetched by apt into CACHE).
#   installs_on_a_standard_system: apt installs the package into a Debian root with the standard
#     task (and with it the standard man pages, manpages and man-db), its commands run and their
#     man pages are found there, and a purge takes every file away again. The root is made once
#     with debootstrap and tasksel into CACHE (remade after 30 days) and used through an overlay,
#     so that every run starts from the same root. Needs root (debootstrap, chroot); without it
#     the check says so and is skipped (exit 77).
set -eu
check=$1 deb=$(realpath "$2") cache=$3
package=$(dpkg-deb -f "$deb" Package)
fail() { echo "FAIL: $*" >&2; exit 1; }

# Each Debian release that apt here reads (the release and its updates), as "URI SUITE".
debian_sources() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' 'Origin: Debian' |
    sort -u
}
codename() { . /etc/os-release && echo "$VERSION_CODENAME"; }
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# The package's paths (files and links), each also under its other name on a merged /usr
# (bin/X for usr/bin/X), since a package that ships either one ships the same file.
package_paths() {
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' |
    sed 'p;s#^usr/\(bin\|sbin\|lib[^/]*\)/#\1/#' | sort -u
}

paths_are_its_own() {
  lists=$cache/lists etc=$cache/etc components="main contrib non-free non-free-firmware"
  mkdir -p "$lists/partial" "$etc/sources.list.d"
  for source in $(debian_sources | tr ' ' '|'); do
    echo "deb [signed-by=$keyring] ${source%|*} ${source#*|} $components"
  done >"$etc/sources.list"
  # apt fetches, checks against the signed release files and keeps the Contents indexes alone,
  # as whoever runs the test (its folder may be one that apt's own user cannot reach).
  set -- -o Dir::State::Lists="$lists" -o Dir::Cache="$cache" -o Dir::Cache::pkgcache= \
    -o Dir::Cache::srcpkgcache= -o Dir::Etc::sourcelist="$etc/sources.list" \
    -o Dir::Etc::sourceparts="$etc/sources.list.d" -o Acquire::Retries=3 \
    -o APT::Sandbox::User=root \
    -o Acquire::IndexTargets::deb::Packages::DefaultEnabled=false \
    -o Acquire::IndexTargets::deb::Translations::DefaultEnabled=false \
    -o Acquire::IndexTargets::deb::Contents-deb::MetaKey='$(COMPONENT)/Contents-$(ARCHITECTURE)' \
    -o Acquire::IndexTargets::deb::Contents-deb::ShortDescription='Contents-$(ARCHITECTURE)' \
    -o Acquire::IndexTargets::deb::Contents-deb::Description='$(RELEASE) $(COMPONENT) Contents' \
    -o Acquire::IndexTargets::deb::Contents-deb::PDiffs=false
  apt-get "$@" -q update >"$cache/contents.log" 2>&1 ||
    fail "apt could not fetch Debian's Contents: $(tail -3 "$cache/contents.log")"
  if grep -E '^(W|E): ' "$cache/contents.log"; then fail "apt's warnings on fetching Contents"; fi
  indexes=$(apt-get "$@" indextargets --format '$(FILENAME)' 'Identifier: Contents-deb')
  found=0
  for index in $indexes; do [ -f "$index" ] && found=$((found + 1)); done
  [ "$found" -gt 0 ] || fail "apt fetched no Contents index (see $cache/contents.log)"
  package_paths >"$cache/paths"
  for index in $indexes; do
    [ -f "$index" ] && /usr/lib/apt/apt-helper cat-file "$index"
  done | grep -F -f "$cache/paths" |
    awk 'NR == FNR { ours[$0] = 1; next }
         { where = $NF; path = $0; sub(/[ \t]+[^ \t]+$/, "", path) }
         path in ours { print "/" path " is in " where }' "$cache/paths" - >"$cache/clashes"
  [ ! -s "$cache/clashes" ] || { cat "$cache/clashes" >&2; fail "paths that Debian ships"; }
  echo "$(wc -l <"$cache/paths") paths against $found Contents indexes of $(codename): none shipped"
}

# in_root ROOT COMMAND: COMMAND run by sh in ROOT, with a bare environment.
in_root() {
  chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive /bin/sh -ec "$2"
}
# mount_system ROOT: what apt and dpkg need of a running system, each a new instance (none of
# this machine's mounts is bound in), in a mount namespace of its own (this script again, under
# unshare). unmount_system ROOT undoes them, for where the namespace cannot be private.
mount_system() {
  mount -t proc proc "$1/proc"
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$1/dev/pts"
  mount -t tmpfs tmpfs "$1/tmp"
  cp -L /etc/resolv.conf "$1/etc/resolv.conf"
}
unmount_system() {
  for mounted in tmp dev/pts proc; do umount -l "$1/$mounted" 2>/dev/null || true; done
}
# In a chroot whose / is no mount point (a fresh-machine run, say) the namespace cannot be made
# private, and its mounts are undone on the way out, as they are everywhere.
in_namespace() {
  propagation=private
  unshare --mount --propagation private true 2>/dev/null || propagation=unchanged
  unshare --mount --propagation "$propagation" "$0" "$@"
}

# make_root DIR: Debian's standard system, up to date (the required, important and standard
# packages, as the installer's "standard system utilities" gives it) with the standard man pages.
make_root() {
  mirror=$(debian_sources | awk -v c="$(codename)" '$2 == c { print $1 }')
  [ -n "$mirror" ] || fail "apt reads no Debian $(codename) here"
  command -v debootstrap >/dev/null || fail "debootstrap is missing (make test installs it)"
  echo "making a standard Debian $(codename) root in $cache (once) ..."
  debootstrap "$(codename)" "$1" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    fail "debootstrap failed: $(tail -3 "$cache/debootstrap.log")"
  debian_sources | sed 's/^/deb /;s/$/ main/' >"$1/etc/apt/sources.list"
  in_namespace _standard_task "$deb" "$cache" "$1" >"$cache/tasksel.log" 2>&1 ||
    fail "the standard task did not install: $(tail -3 "$cache/tasksel.log")"
  rm -f "$1/etc/resolv.conf"
}
_standard_task() {
  trap 'unmount_system "$1"' EXIT
  mount_system "$1"
  in_root "$1" 'apt-get -q update && apt-get -q -y upgrade && tasksel install standard &&
    apt-get -q -y install manpages man-db && apt-get clean'
}

# The checks run in the root, the package in its /tmp: installed by apt as a user would.
installed_checks() {
  cat <<CHECKS
apt-get -q update >/dev/null
apt-get -q -y install /tmp/$(basename "$deb") >/tmp/install.log 2>&1 ||
  { tail -5 /tmp/install.log; echo "FAIL: apt did not install the package"; exit 1; }
[ "\$(dpkg-query -W -f '\${db:Status-Status}' $package)" = installed ] ||
  { echo "FAIL: $package is not installed"; exit 1; }
[ "\$(dpkg-query -W -f '\${db:Status-Status}' manpages)" = installed ] ||
  { echo "FAIL: manpages is gone"; exit 1; }
dpkg -S /usr/share/man/man6/intro.6.gz | grep -q '^manpages:' ||
  { echo "FAIL: intro(6) is no longer manpages'"; exit 1; }
for command in \$(dpkg -L $package | sed -n 's|^/usr/bin/||p'); do
  \$command --version >/dev/null || { echo "FAIL: the installed \$command does not run"; exit 1; }
  page=\$(man -w \$command) || { echo "FAIL: man \$command finds no page"; exit 1; }
  dpkg -S "\$page" | grep -q '^$package:' || { echo "FAIL: man \$command shows \$page"; exit 1; }
  echo "\$command runs; man \$command: \$page"
done
dpkg -L $package >/tmp/files
apt-get -q -y purge $package >/dev/null
while read -r path; do
  [ -d "\$path" ] || [ ! -e "\$path" ] || { echo "FAIL: \$path is left after a purge"; exit 1; }
done </tmp/files
CHECKS
}

installs_on_a_standard_system() {
  [ "$(id -u)" -eq 0 ] || { echo "skipped: making and entering a Debian root needs root"; exit 77; }
  mkdir -p "$cache/archives"
  exec 9>"$cache/lock"
  flock 9
  if [ ! -f "$cache/root/.made" ] || [ -n "$(find "$cache/root/.made" -mtime +30)" ]; then
    rm -rf --one-file-system "$cache/root" "$cache/root.part"
    make_root "$cache/root.part"
    touch "$cache/root.part/.made"
    mv "$cache/root.part" "$cache/root"
  fi
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  installed_checks >"$work/checks"
  in_namespace _installed_checks "$deb" "$cache" "$work"
}
# The root seen through an overlay on a tmpfs: this run's changes vanish with its mounts. The
# packages that apt downloads are kept in the cache for the next run.
_installed_checks() {
  work=$1 root=$1/rw/root
  mkdir "$work/rw"
  trap 'unmount_system "$root"; umount -l "$root" "$work/rw" 2>/dev/null || true' EXIT
  mount -t tmpfs tmpfs "$work/rw"
  mkdir "$work/rw/upper" "$work/rw/work" "$root"
  mount -t overlay overlay \
    -o "lowerdir=$cache/root,upperdir=$work/rw/upper,workdir=$work/rw/work" "$root"
  mount_system "$root"
  archives=$root/var/cache/apt/archives
  cp "$cache/archives/"*.deb "$archives/" 2>/dev/null || true
  cp "$deb" "$root/tmp/"
  in_root "$root" "$(cat "$work/checks")"
  rm -f "$cache/archives/"*.deb
  cp "$archives/"*.deb "$cache/archives/" 2>/dev/null || true
}

case $check in
paths_are_its_own) paths_are_its_own ;;
installs_on_a_standard_system) installs_on_a_standard_system ;;
_standard_task | _installed_checks) shift 3; $check "$@" ;;
*) fail "no such check: $check" ;;
esac
