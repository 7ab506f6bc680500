#!/usr/bin/env bash
# Sets up, builds and runs the demo: the plaza stand-in plays a sample session
# (examples/table/session.plaza) against the windowed example game, run from the
# resource pack folder. Without a display the game runs headless and saves a
# screenshot of the table. Arguments go to the game (e.g. --frame-delay 40).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build=${TAVREL_BUILD_DIR:-$root/build}
run="$build/demo"
mkdir -p "$run"
headless=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  headless=1
fi
# The game reads its images from the resource pack, its current directory.
cd "$build/bin/res" 2>/dev/null || cd "$run"
"$build/bin/plaza" --script "$root/examples/table/session.plaza" -- "$build/bin/table_game" \
  --screenshot "$run/table.png" "$@"
if [ "$headless" = 1 ]; then
  echo "demo: no display, ran headless; the table is in $run/table.png"
fi
