#!/usr/bin/env bash
# subproject_test.sh MODE TREE HERE: builds the sample game (HERE/game, its
# CMakeLists.txt unchanged) inside a parent project that takes the frame from
# TREE by MODE, add_subdirectory or FetchContent (from the local folder, no
# network), and plays its session. The parent has targets of its own under the
# names the frame's own once had; the frame builds none of its examples or
# tests and installs nothing.
set -uo pipefail
mode=$1
tree=$(cd "$2" && pwd)
here=$(cd "$3" && pwd)
scratch=$(mktemp -d /tmp/tavrel-subproject-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# shellcheck source=session.sh
. "$here/session.sh"

case $mode in
  add_subdirectory)
    take="add_subdirectory(\"$tree\" tavrel)"
    frame_build=$scratch/build/tavrel ;;
  FetchContent)
    take="include(FetchContent)
FetchContent_Declare(tavrel SOURCE_DIR \"$tree\")
FetchContent_MakeAvailable(tavrel)"
    frame_build=$scratch/build/_deps/tavrel-build ;;
  *) echo "usage: subproject_test.sh add_subdirectory|FetchContent TREE HERE" >&2; exit 2 ;;
esac
mkdir -p "$scratch/parent"
cat >"$scratch/parent/CMakeLists.txt" <<PARENT
cmake_minimum_required(VERSION 3.25)
project(ParentGame LANGUAGES CXX)
foreach(own resources plaza resgen console_game table_game)
  add_custom_target(\${own} COMMAND \${CMAKE_COMMAND} -E echo "parent target \${own}" VERBATIM)
endforeach()
$take
add_subdirectory("$here/game" game)
PARENT

echo "== $mode: configure and build the game's target alone"
# The frame is built again here: Release and in parallel keep it short. The
# game's target alone must bring what the game needs at run time.
if "${clean_env[@]}" cmake -S "$scratch/parent" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release \
     >"$scratch/build.log" 2>&1 &&
   "${clean_env[@]}" cmake --build "$scratch/build" --target sample_game -j"${TAVREL_SUBPROJECT_JOBS:-4}" \
     >>"$scratch/build.log" 2>&1; then
  play_target "$mode" "$scratch/build"
  own=$("${clean_env[@]}" cmake --build "$scratch/build" --target resources 2>&1)
  grep -q "parent target resources" <<<"$own" || fail "the parent's own resources target is not its own: $own"
  if "${clean_env[@]}" cmake --build "$scratch/build" -j"${TAVREL_SUBPROJECT_JOBS:-4}" >>"$scratch/build.log" 2>&1; then
    for item in bin/table_game bin/console_game bin/test_kernel; do
      [ ! -e "$frame_build/$item" ] || fail "the parent's build made the frame's $item"
    done
  else
    fail "the parent's whole build failed"
    show "$scratch/build.log"
  fi
  if ! cmake --install "$scratch/build" --prefix "$scratch/prefix" >"$scratch/install.log" 2>&1; then
    fail "the parent's install failed"
    show "$scratch/install.log"
  elif [ -e "$scratch/prefix" ]; then
    fail "a parent project installs the library without asking for it"
    find "$scratch/prefix" >&2
  fi
else
  fail "the game did not build inside a parent by $mode"
  show "$scratch/build.log"
fi

if [ "$failures" != 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "$mode test passed"
