#!/usr/bin/env bash
# Builds the Debian package of the program into the build folder
# (build/orvanta_<version>_<arch>.deb, or under $BUILD_DIR) and prints its path:
# the program, its files, the menu entry and icon, the manual page and the
# user's guide with fresh pictures of the windows.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
BUILD_DIR="$BUILD_DIR" "$ROOT/scripts/build.sh"
cmake --build "$BUILD_DIR" --target guide
cd "$BUILD_DIR"
rm -f orvanta_*.deb
cpack -G DEB >/dev/null
ls "$BUILD_DIR"/orvanta_*.deb
