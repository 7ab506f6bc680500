#!/usr/bin/env bash
# Configures and builds the project into ./build (or $TAVREL_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVREL_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-Debug} ${TAVREL_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
