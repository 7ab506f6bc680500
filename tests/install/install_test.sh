#!/usr/bin/env bash
# install_test.sh BUILD_DIR HERE: installs BUILD_DIR into a scratch prefix,
# moves the prefix, and builds and runs the sample game (HERE/game) on the
# moved copy, once through find_package(Tavrel) and once through pkg-config.
# Nothing of the build or source tree may be on any path the games use. Then
# the package's version requests, its components and the uninstall target.
set -uo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$2" && pwd)
tree=$(cd "$here/../.." && pwd)
scratch=$(mktemp -d /tmp/tavrel-install-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# shellcheck source=session.sh
. "$here/session.sh"

echo "== install"
if ! cmake --install "$build" --prefix "$scratch/staged" >"$scratch/install.log" 2>&1; then
  show "$scratch/install.log"
  echo "FAIL: cmake --install failed" >&2
  exit 1
fi
for item in lib/libTavrelD.so lib/libChannelModuleD.so bin/tavrel-plaza include/tavrel/frame/GameFrameDlg.h \
            include/tavrel/TavrelVersion.h lib/cmake/Tavrel/TavrelConfig.cmake lib/pkgconfig/tavrel.pc \
            share/tavrel/res/Common/MsgBox/ditu.png; do
  grep -q -- "Installing: $scratch/staged/$item\$" "$scratch/install.log" || fail "install does not list $item"
done
# The package must not care where it lands.
mv "$scratch/staged" "$scratch/prefix"
prefix=$scratch/prefix
if leaks=$(grep -rIlF -e "$tree" -e "$build" "$prefix"); then
  fail "installed files name the source or build tree: $leaks"
fi

# Only what the public headers reach is installed, and the installed headers
# include each other relative to themselves, so that no file of a game's can
# stand in for one of them.
for private in engine/backend frame/ClientKernel.h frame/ClientKernelSink.h channel/ChannelWire.h \
               channel/ChannelService.h common/ProtocolIO.h widgets/ListText.h; do
  [ ! -e "$prefix/include/tavrel/$private" ] || fail "the implementation header $private is installed"
done
while IFS= read -r -d '' header; do
  folder=$(dirname "$header")
  while IFS= read -r included; do
    [ -f "$folder/$included" ] || fail "${header#"$prefix/"} includes \"$included\", not relative to itself"
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$header")
done < <(find "$prefix/include" -name '*.h' -print0)

check_ldd() {
  local binary=$1 out
  out=$(ldd "$binary" 2>&1)
  if grep -q "not found" <<<"$out"; then fail "ldd $binary: a library is not found"; echo "$out" >&2; fi
  if grep -qF -e "$tree" -e "$build" <<<"$out"; then fail "ldd $binary: loads from the source or build tree"; echo "$out" >&2; fi
  if [ "${2:-}" = game ] && ! grep -qE "libTavrelD\.so[^ ]* => $prefix/" <<<"$out"; then
    fail "ldd $binary: libTavrelD.so does not come from the prefix"; echo "$out" >&2
  fi
}
for lib in "$prefix"/lib/*.so "$prefix/bin/tavrel-plaza"; do check_ldd "$lib"; done

echo "== refused without the GBK execution character set"
if g++ -std=c++17 -fsyntax-only -I"$prefix/include" "$here/refused.cpp" >"$scratch/refused.log" 2>&1; then
  fail "a unit without -fexec-charset=GBK compiled"
else
  errors=$(grep -c "error:" "$scratch/refused.log")
  if [ "$errors" != 1 ] || ! grep -q -- "-finput-charset=UTF-8 -fexec-charset=GBK" "$scratch/refused.log"; then
    fail "the refusal is not one error naming both flags"
    show "$scratch/refused.log"
  fi
fi

echo "== refused with a compiler other than g++"
cat >"$scratch/other-compiler.cmake" <<OTHER
set(CMAKE_CXX_COMPILER_ID Clang)
find_package(Tavrel CONFIG REQUIRED PATHS "$prefix" NO_DEFAULT_PATH)
OTHER
if cmake -P "$scratch/other-compiler.cmake" >"$scratch/other-compiler.log" 2>&1; then
  fail "the package accepted a compiler other than g++"
elif ! tr -s ' \n' ' ' <"$scratch/other-compiler.log" | grep -q -- "needs g++.*-fexec-charset=GBK"; then
  fail "the package refuses another compiler without saying why"
  show "$scratch/other-compiler.log"
fi

# Plays the sample session with the pkg-config build of the game, from a copy
# of the installed resource pack, as a game is meant to be run.
play() {
  local name=$1 game=$2 run=$scratch/run-$1
  mkdir -p "$run" && cp -R "$prefix/share/tavrel/res/." "$run/"
  mkdir -m 700 "$scratch/xdg-$name"
  (cd "$run" && "${clean_env[@]}" XDG_RUNTIME_DIR="$scratch/xdg-$name" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
     timeout 60 "$prefix/bin/tavrel-plaza" --script "$here/game/session.plaza" --block "install-test-$$-$name" \
     -- "$game") >"$scratch/$name.log" 2>&1
  check_session "$name" "$scratch/$name.log" $?
}

echo "== find_package(Tavrel)"
if "${clean_env[@]}" cmake -S "$here/game" -B "$scratch/game-cmake" -DCMAKE_PREFIX_PATH="$prefix" \
     >"$scratch/cmake-game.log" 2>&1 &&
   "${clean_env[@]}" cmake --build "$scratch/game-cmake" >>"$scratch/cmake-game.log" 2>&1; then
  check_ldd "$scratch/game-cmake/sample_game" game
  play_target cmake "$scratch/game-cmake"
else
  fail "the CMake game did not build"
  show "$scratch/cmake-game.log"
fi

echo "== pkg-config --cflags --libs tavrel"
pcdir=$(dirname "$(find "$prefix" -name tavrel.pc | head -n 1)")
mkdir -p "$scratch/game-pc"
if flags=$("${clean_env[@]}" PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs tavrel) &&
   libdir=$("${clean_env[@]}" PKG_CONFIG_PATH="$pcdir" pkg-config --variable=libdir tavrel) &&
   g++ -std=c++17 -Wall -Wextra -Wpedantic -Werror -I"$here/game" "$here/game/main.cpp" "$here/game/SeatNotes.cpp" \
     -o "$scratch/game-pc/sample_game" $flags -Wl,-rpath,"$libdir" \
     >"$scratch/pc-game.log" 2>&1; then
  check_ldd "$scratch/game-pc/sample_game" game
  play pkg-config "$scratch/game-pc/sample_game"
else
  fail "the pkg-config game did not build"
  show "$scratch/pc-game.log"
fi

echo "== version requests"
# Each request against the installed version file, as find_package reads it.
version=$(sed -nE 's/^set\(PACKAGE_VERSION "([^"]+)"\)$/\1/p' "$prefix/lib/cmake/Tavrel/TavrelConfigVersion.cmake")
major=${version%%.*}; rest=${version#*.}; minor=${rest%%.*}
next_minor=$major.$((minor + 1))
mkdir -p "$scratch/version/Tavrel"
cp "$prefix/lib/cmake/Tavrel/TavrelConfigVersion.cmake" "$scratch/version/Tavrel/"
echo "set(Tavrel_ASKED ON)" >"$scratch/version/Tavrel/TavrelConfig.cmake"
while read -r request expected; do
  cat >"$scratch/version/ask.cmake" <<ASK
find_package(Tavrel $request CONFIG QUIET PATHS "$scratch/version" NO_DEFAULT_PATH)
message("\${Tavrel_FOUND}")
ASK
  got=$(cmake -P "$scratch/version/ask.cmake" 2>&1 | tail -n 1)
  [ "$got" = "$expected" ] || fail "find_package(Tavrel $request) with $version installed: found=$got, expected $expected"
done <<REQUESTS
$major.$minor 1
$version 1
$major.$minor...$next_minor 1
$major.$minor...<$next_minor 1
0...$next_minor 1
$major.$minor.99 0
$next_minor 0
$next_minor...$major.$((minor + 2)) 0
0...<$major.$minor 0
REQUESTS

echo "== components"
if cmake --install "$build" --component Runtime --prefix "$scratch/runtime" >"$scratch/runtime.log" 2>&1; then
  for item in lib/libTavrelD.so.$major.$minor lib/libChannelModuleD.so bin/tavrel-plaza share/tavrel/res/Common/MsgBox/ditu.png; do
    [ -e "$scratch/runtime/$item" ] || fail "the Runtime component lacks $item"
  done
  for item in include lib/libTavrelD.so lib/cmake lib/pkgconfig; do
    [ ! -e "$scratch/runtime/$item" ] || fail "the Runtime component holds $item, which only building a game needs"
  done
else
  fail "cmake --install --component Runtime failed"
  show "$scratch/runtime.log"
fi

echo "== uninstall"
if cmake --install "$build" --prefix "$scratch/again" >"$scratch/again.log" 2>&1 &&
   cmake --build "$build" --target uninstall >>"$scratch/again.log" 2>&1; then
  if left=$(find "$scratch/again" ! -type d | head -n 5) && [ -n "$left" ]; then
    fail "uninstall left files behind: $left"
  fi
  for folder in include/tavrel share/tavrel lib/cmake/Tavrel; do
    [ ! -e "$scratch/again/$folder" ] || fail "uninstall left the folder $folder"
  done
else
  fail "install then uninstall failed"
  show "$scratch/again.log"
fi

if [ "$failures" != 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install test passed"
