#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent and quiet when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-declarative-dev qt6-multimedia-dev qt6-httpserver-dev qt6-websockets-dev libxkbcommon-dev
  qt6-tools-dev-tools qt6-l10n-tools
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-shapes
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qttest qml6-module-qtmultimedia
  libgl-dev libbenchmark-dev libjpeg62-turbo-dev
  # The time-lapse movie: FFmpeg's libraries (H.264 through libx264, MP4).
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  # The exposure data of the pictures taken.
  libexif-dev
  fonts-noto-cjk fonts-dejavu-core
  xvfb xauth imagemagick xdotool x11-utils iproute2 util-linux
  dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  # Qt Multimedia's GStreamer back end reaches a desktop's camera through these (v4l2src).
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # The icon's bitmaps, the manual pages and the window icon's SVG plugin; the Debian
  # package, its checks and its metadata's validators (scripts/package.sh).
  librsvg2-bin help2man libqt6svg6 dpkg-dev file gzip lintian desktop-file-utils appstream
  # clang and its libFuzzer runtime, for scripts/fuzz.sh
  clang libclang-rt-14-dev
  # The live view sampler's NEON path, built for 64-bit ARM and run under emulation
  g++-aarch64-linux-gnu qemu-user-static
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
