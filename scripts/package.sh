#!/usr/bin/env bash
# Builds the Debian package: the programs alone, with Debian's compiler flags, in
# build-pkg/; CPack's DEB generator installs them under /usr and computes the library
# dependencies with dpkg-shlibdeps; lintian checks the result. Prints the package's path
# last.
#   BUILD_DIR=dir scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BUILD_DIR:-build-pkg}
# Debian's hardening: fortified functions, stack protector, read-only relocations bound
# at start.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DBUILD_TESTING=OFF -DSORVANE_DEBIAN_DOCS=ON "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -f "$BUILD"/sorvane_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD"/sorvane_*.deb)
# Errors fail the build; the warnings and notes left are listed in README.md.
lintian --info "$deb"
echo "$deb"
