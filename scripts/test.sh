#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite twice: in the normal build
# (./build) and in the sanitizer build (./build-asan, -fsanitize=address,undefined),
# which also runs the kernel's seeded soak of random plaza messages.
# TAVREL_BUILD_DIR names the normal build's folder; TAVREL_SKIP_SANITIZE=1 skips
# the second run. A C++ file out of the form .clang-format gives fails the run
# too (scripts/check-format.sh names it), after the suites have run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
formatted=0
bash "$root/scripts/check-format.sh" || formatted=1

build=${TAVREL_BUILD_DIR:-$root/build}
TAVREL_BUILD_DIR=$build bash "$root/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

if [ "${TAVREL_SKIP_SANITIZE:-0}" != 1 ]; then
  asan=$root/build-asan
  TAVREL_BUILD_DIR=$asan TAVREL_CMAKE_ARGS="-DTAVREL_SANITIZE=ON -DTAVREL_BUILD_BENCH=OFF" \
    bash "$root/scripts/build.sh"
  ctest --test-dir "$asan" --output-on-failure -j"$(nproc)"
fi

exit $formatted
