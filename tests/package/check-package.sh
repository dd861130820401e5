#!/usr/bin/env bash
# The Debian package as a user gets it: unpacked into a temporary root, its metadata
# validated, and its application run from there (offscreen, in an isolated network
# namespace) against the package's own camera simulator, with the source and build trees
# hidden, until the live view runs.
#   tests/package/check-package.sh [package.deb]   (without one: scripts/package.sh builds it)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
started=$(date +%s)
work=$(mktemp -d /tmp/sorvane-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
deb=${1:-}
if [ -z "$deb" ]; then
  # The build and lintian's findings stay in the output; the package's path comes last.
  bash "$ROOT/scripts/package.sh" | tee "$work/package.log" >&2
  deb=$(tail -n 1 "$work/package.log")
fi
deb=$(realpath "$deb")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr
version=$(dpkg-deb -f "$deb" Version)
upstream=${version%-*}
id=org.sorvane.Sorvane

# What the package holds.
expected="bin/sorvane bin/sorvane-watch bin/sorvane-camsim
share/applications/$id.desktop share/metainfo/$id.metainfo.xml
share/icons/hicolor/scalable/apps/sorvane.svg
share/doc/sorvane/copyright share/doc/sorvane/changelog.Debian.gz
share/man/man1/sorvane.1.gz share/man/man1/sorvane-watch.1.gz share/man/man1/sorvane-camsim.1.gz"
for f in $expected; do [ -f "$usr/$f" ] || fail "the package has no /usr/$f"; done
# Every bitmap icon is the size its folder says, and the sizes menus ask for are there.
for size in 16 24 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/sorvane.png
  [ -f "$png" ] || { fail "no ${size}x${size} icon"; continue; }
  got=$(identify -format '%wx%h' "$png")
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done

# Both validators, over the installed files.
desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.txt" 2>&1 \
  || { cat "$work/appstream.txt"; fail "appstreamcli validate"; }
# The entry starts and draws what the package installs.
grep -qx 'Exec=sorvane' "$usr/share/applications/$id.desktop" || fail "Exec is not sorvane"
grep -qx 'Icon=sorvane' "$usr/share/applications/$id.desktop" || fail "Icon is not sorvane"
# The newest release in the metadata is this package's version, and every screenshot it
# names is in data/screenshots/.
first_release=$(grep -o -m1 '<release version="[^"]*"' "$usr/share/metainfo/$id.metainfo.xml")
[ "$first_release" = "<release version=\"$upstream\"" ] \
  || fail "the metadata's newest release ($first_release) is not $upstream"
while read -r shot; do
  [ -f "$ROOT/data/screenshots/$shot" ] || fail "screenshot $shot is not in data/screenshots/"
done < <(grep -o '<image>[^<]*</image>' "$usr/share/metainfo/$id.metainfo.xml" \
  | sed 's|</image>||; s|.*/||')

# Library dependencies come from the programs (dpkg-shlibdeps gives versions).
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6quick6 libqt6httpserver6 libjpeg62-turbo; do
  grep -q "$lib (>= " <<<"$depends" || fail "Depends has no computed $lib: $depends"
done

# No path into this machine's trees, and no run-time search path, in the programs.
for b in "$usr"/bin/*; do
  readelf -d "$b" | grep -q -E 'R(UN)?PATH' && fail "$(basename "$b") has a run-time search path"
  strings "$b" | grep -q -F "$ROOT" && fail "$(basename "$b") names $ROOT"
done

# --version and --help answer without any display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/sorvane" --version 2>&1) \
  || fail "sorvane --version failed: $out"
[ "$out" = "Sorvane $upstream" ] || fail "sorvane --version says \"$out\""
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/sorvane" --help 2>&1) \
  || fail "sorvane --help failed: $out"
grep -q -- '--test-camera' <<<"$out" || fail "sorvane --help lists no options: $out"

# The run. The script goes into the temporary root first: the trees it hides include the
# one this script is read from.
cp "$ROOT/tests/package/run-installed.sh" "$work/"
hidden=("$ROOT")
deb_dir=$(dirname "$deb")
case "$deb_dir/" in "$ROOT"/*) ;; *) hidden+=("$deb_dir") ;; esac
"$ROOT/scripts/netns.sh" -- unshare --mount bash "$work/run-installed.sh" liveview "$usr" \
  "$work" "${hidden[@]}" || fail "the installed application did not reach the live view"
# Its window as a desktop sees it, under Xvfb (the real-window tests' display runner).
export SORVANE_PACKAGE_HIDE="${hidden[*]}"
status=0
bash "$ROOT/tests/gui/run-gui-test.sh" "$work" ../package/window-scene.sh 640x640 \
  "$work/shots" || status=$?
case $status in
  0) ;;
  77) echo "package check: no display server here, the window was not checked" ;;
  *) fail "the installed application's window" ;;
esac

echo "package check: $(($(date +%s) - started)) s for $(basename "$deb")"
[ "$failures" -eq 0 ] || exit 1
echo "package check passed"
