#!/usr/bin/env bash
# Builds the program and starts it from the build folder (embedded database,
# years in the build's bin/). Extra arguments go to the program.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
BUILD_DIR="$BUILD_DIR" "$ROOT/scripts/build.sh"
# The year databases stay in the build's bin/ (the installed program and a
# program started otherwise keep them in the user's own data folder).
export ORVANTA_DATA="${ORVANTA_DATA:-$BUILD_DIR/bin}"
exec "$BUILD_DIR/bin/orvanta" "$@"
