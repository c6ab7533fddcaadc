#!/bin/sh
# Builds the Debian package of a build tree with CPack and checks it as apt
# and a desktop would see it: the files it holds, its version and
# dependencies, and its desktop entry and metadata under Debian's validators.
#   check-package.sh <build tree> <app id>
set -eu
tree=$1
id=$2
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
  /usr/lib/udev/rules.d/70-orvel-dfu.rules; do
  grep -qxF "$file" "$work/contents" || fail "the package holds no $file"
done
# Every mesh the build wrote, and nothing of the build's own.
meshes=$(find "$tree/App/resources/3d" -type f ! -name .written | wc -l)
packed=$(grep -c '^/usr/share/orvel/3d/.*[^/]$' "$work/contents" || true)
[ "$meshes" -eq "$packed" ] || fail "the build wrote $meshes 3D files, the package holds $packed"
for stray in pedal-sim assets3d icon-render .written _tests; do
  ! grep -q -- "$stray" "$work/contents" || fail "the package holds $stray"
done

[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "the package's version is not the program's $version"
depends=$(dpkg-deb --field "$deb" Depends)
for wanted in fonts-roboto-unhinted fonts-inter fonts-dejavu-core libqt6gui6 libusb-1.0-0 librtmidi6 libavformat libavcodec libswresample libavutil libcurl4; do
  echo "$depends" | grep -q "$wanted" || fail "Depends names no $wanted: $depends"
done

# Opened on first use, never linked: a link would map them, and all they
# bring, at every start.
needed=$(readelf -d "$tree/App/orvel" | grep NEEDED || true)
for unlinked in libcurl libavformat libavcodec libswresample libavutil; do
  ! echo "$needed" | grep -q "$unlinked" || fail "the program is linked to $unlinked"
done

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -qx "Icon=$id" "$work/root/usr/share/applications/$id.desktop" || fail "the entry's icon is not $id"
for size in 16 32 48 128 256; do
  file "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "$size x $size" ||
    fail "the ${size}x${size} icon is not that size"
done
[ "$failed" -eq 0 ] && echo "package $(basename "$deb") checked"
exit "$failed"
