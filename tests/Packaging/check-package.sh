#!/bin/sh
# Builds the Debian package of a build tree with CPack and checks it as apt
# and a desktop would see it: the files it holds, its version and
# dependencies, and its desktop entry and metadata under Debian's validators.
#   check-package.sh <build tree> <app id> <source tree>
# In a tree built with Debian's hardening flags (ORVEL_TREE_HARDENED=1) it
# also checks that the packaged program is hardened.
set -eu
tree=$1
id=$2
source=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}

version=$("$tree/App/orvel" --version | awk '{ print $2 }')
(cd "$work" && cpack -G DEB --config "$tree/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb="$work/out/orvel_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work/out" >&2; fail "no package orvel_${version}_amd64.deb"; exit 1; }

dpkg-deb --contents "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' >"$work/contents"
for file in \
  /usr/bin/orvel \
  /usr/share/orvel/firmware/ \
  /usr/share/orvel/3d/meshes/ \
  /usr/share/orvel/3d/textures/ \
  "/usr/share/applications/$id.desktop" \
  "/usr/share/metainfo/$id.metainfo.xml" \
  "/usr/share/icons/hicolor/scalable/apps/$id.svg" \
  "/usr/share/icons/hicolor/16x16/apps/$id.png" \
  "/usr/share/icons/hicolor/32x32/apps/$id.png" \
  "/usr/share/icons/hicolor/48x48/apps/$id.png" \
  "/usr/share/icons/hicolor/128x128/apps/$id.png" \
  "/usr/share/icons/hicolor/256x256/apps/$id.png" \
  /usr/lib/udev/rules.d/70-orvel-dfu.rules \
  /usr/share/doc/orvel/copyright \
  /usr/share/doc/orvel/changelog.gz \
  /usr/share/man/man1/orvel.1.gz \
  /usr/share/lintian/overrides/orvel; do
  grep -qxF "$file" "$work/contents" || fail "the package holds no $file"
done
# Every mesh the build wrote, and nothing of the build's own.
meshes=$(find "$tree/App/resources/3d" -type f ! -name .written | wc -l)
packed=$(grep -c '^/usr/share/orvel/3d/.*[^/]$' "$work/contents" || true)
[ "$meshes" -eq "$packed" ] || fail "the build wrote $meshes 3D files, the package holds $packed"
for stray in pedal-sim assets3d icon-render .written _tests; do
  ! grep -q -- "$stray" "$work/contents" || fail "the package holds $stray"
done

# One version and one date: the changelog's newest entry, which the program,
# the package and the AppStream release all take.
changelog="$source/packaging/linux/changelog"
logged_version=$(dpkg-parsechangelog -l "$changelog" -S Version)
logged_date=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%Y-%m-%d)
[ "$version" = "$logged_version" ] || fail "orvel --version says $version, the changelog's newest entry $logged_version"
"$tree/App/orvel" --version | grep -qxF "Orvel $logged_version ($logged_date)" ||
  fail "orvel --version does not give the changelog's version and date: $("$tree/App/orvel" --version)"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "the package's version is not the program's $version"
depends=$(dpkg-deb --field "$deb" Depends)
for wanted in fonts-roboto-unhinted fonts-inter fonts-dejavu-core libqt6gui6 libusb-1.0-0 librtmidi6 libavformat libavcodec libswresample libavutil libcurl4 libfftw3-double3; do
  echo "$depends" | grep -q "$wanted" || fail "Depends names no $wanted: $depends"
done

recommends=$(dpkg-deb --field "$deb" Recommends)
echo "$recommends" | grep -q libassimp5 || fail "Recommends names no libassimp5: $recommends"
# Opened on first use, never linked: a link would map them, and all they
# bring, at every start.
needed=$(readelf -d "$tree/App/orvel" | grep NEEDED || true)
for unlinked in libcurl libavformat libavcodec libswresample libavutil libassimp libfftw3; do
  ! echo "$needed" | grep -q "$unlinked" || fail "the program is linked to $unlinked"
done

dpkg-deb -x "$deb" "$work/root"
grep -qF "<release version=\"$logged_version\" date=\"$logged_date\"/>" "$work/root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream release is not $logged_version of $logged_date"
zcat "$work/root/usr/share/doc/orvel/changelog.gz" | cmp -s - "$changelog" || fail "changelog.gz is not the tree's changelog"
# The extended description: the lines below the summary.
[ "$(dpkg-deb --field "$deb" Description | tail -n +2 | grep -c .)" -ge 3 ] ||
  fail "the package has no extended description: $(dpkg-deb --field "$deb" Description)"
# The manual page reads without a warning and names every option --help lists.
man_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$work/root/usr/share/man/man1/orvel.1.gz" 2>&1 >"$work/man.txt") ||
  fail "man could not read orvel.1"
[ -z "$man_warnings" ] || fail "man warns about orvel.1: $man_warnings"
for option in $("$tree/App/orvel" --help | grep -oE -- '--[a-z-]+' | sort -u); do
  grep -qF -- "$option" "$work/man.txt" || fail "the manual page does not name $option"
done

if [ "${ORVEL_TREE_HARDENED:-0}" = 1 ]; then
  program="$work/root/usr/bin/orvel"
  readelf -d "$program" | grep -qE 'BIND_NOW|FLAGS.*NOW' || fail "the packaged program is not bound at start (no BIND_NOW)"
  readelf --dyn-syms -W "$program" | grep -qE ' __[a-z_]+_chk(@|$)' || fail "the packaged program calls no fortified function"
  # Its relative relocations packed, with the loader's version they need: the
  # program above ran.
  readelf -d "$program" | grep -qE '\(RELR\)' || fail "the packaged program's relative relocations are not packed (no RELR)"
  readelf -V -W "$program" | grep -qF GLIBC_ABI_DT_RELR || fail "the packaged program does not ask for a loader that reads packed relocations"
  # Its link leaves out the sections nothing refers to, but keeps Qt's version
  # tag: the loader refuses a Qt older than the one it was built with.
  readelf -V -W "$program" | grep -qE 'Name: Qt_6\.[0-9]+' || fail "the packaged program does not ask for its Qt's minor version (no version tag)"
fi
! readelf -S -W "$work/root/usr/bin/orvel" | grep -qF ' .comment ' || fail "the packaged program keeps its .comment section"

# Debian's package checker: no error or warning tag that an override of the
# package (packaging/linux/lintian-overrides, each with its reason above it)
# does not explain.
awk 'NF && $0 !~ /^#/ && prev !~ /^#/ { print "an override without its reason above it: " $0; bad = 1 } { prev = $0 } END { exit bad }' \
  "$source/packaging/linux/lintian-overrides" >&2 || fail "lintian-overrides"
# The sanitizer tree links its programs position-dependent on purpose
# (cmake/BuildSpeed.cmake, orvel_sanitizer_program_no_pie): a package made
# from it is checked for everything else. A released (hardened) tree's
# package is checked for that too.
suppressed=
[ "${ORVEL_TREE_HARDENED:-0}" = 1 ] || suppressed="--suppress-tags hardening-no-pie"
# shellcheck disable=SC2086
if lintian --fail-on error,warning --display-info --tag-display-limit 0 $suppressed "$deb" >"$work/lintian.txt" 2>&1; then
  :
else
  cat "$work/lintian.txt" >&2
  fail "lintian reports errors or warnings"
fi
desktop-file-validate "$work/root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -qx "Icon=$id" "$work/root/usr/share/applications/$id.desktop" || fail "the entry's icon is not $id"
for size in 16 32 48 128 256; do
  file "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "$size x $size" ||
    fail "the ${size}x${size} icon is not that size"
done
[ "$failed" -eq 0 ] && echo "package $(basename "$deb") checked"
exit "$failed"
