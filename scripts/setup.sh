#!/usr/bin/env bash
# Installs every Debian package the build, the tools and the tests need.
# Idempotent: does nothing when everything is already there.
set -euo pipefail

packages=(
  # Building and installing the library, its tools and the resource pack.
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libfontconfig-dev fonts-wqy-microhei lame
  # Only the tests, the benchmarks, the windowed tests and the format check.
  googletest libgtest-dev libgmock-dev libbenchmark-dev libtinyxml2-dev
  xvfb xdotool x11-apps libgl1-mesa-dri
  git clang-format
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
if ! { $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "setup: apt-get failed (full log: $log)" >&2
  exit 1
fi
rm -f "$log"
