#!/usr/bin/env bash
# install_test.sh BUILD_DIR HERE: installs BUILD_DIR into a scratch prefix,
# moves the prefix, and builds and runs the sample game (HERE/game) on the
# moved copy, once through find_package(Tavrel) and once through pkg-config.
# Nothing of the build or source tree may be on any path the games use.
set -uo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$2" && pwd)
tree=$(cd "$here/../.." && pwd)
scratch=$(mktemp -d /tmp/tavrel-install-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Prints a log, prefixed, when a step fails.
show() { sed 's/^/    /' "$1" >&2; }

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

# Only the prefix and the system: no build folder, no LD_LIBRARY_PATH.
clean_env=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$scratch" LANG=C.UTF-8)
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
if g++ -std=c++17 -fsyntax-only -I"$prefix/include/tavrel" "$here/refused.cpp" >"$scratch/refused.log" 2>&1; then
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

# Plays the sample session with one build of the game, from a copy of the
# installed resource pack, as a game is meant to be run.
play() {
  local name=$1 game=$2 run=$scratch/run-$1
  mkdir -p "$run" && cp -R "$prefix/share/tavrel/res/." "$run/"
  mkdir -m 700 "$scratch/xdg-$name"
  (cd "$run" && "${clean_env[@]}" XDG_RUNTIME_DIR="$scratch/xdg-$name" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
     timeout 60 "$prefix/bin/tavrel-plaza" --script "$here/game/session.plaza" --block "install-test-$$-$name" \
     -- "$game") >"$scratch/$name.log" 2>&1
  local status=$?
  local ok=1
  [ "$status" = 0 ] || ok=0
  for line in "game 我的游戏 on Tavrel" "game shows 等待发牌 waiting" "plaza: game connected" \
              "hook OnGetServerInfoFinish chairs=4" "hook OnEventUserEnter user=7 name=阿明 chair=1" \
              "hook OnGameMessage sub=5 size=3" "hook OnGameMessage sub=200 size=0" "relay 2/3 leave" "game ended"; do
    grep -qF -- "$line" "$scratch/$name.log" || { ok=0; echo "    missing: $line" >&2; }
  done
  # The game's Chinese text reaches its label as UTF-8.
  if grep -qF "text that is not UTF-8" "$scratch/$name.log"; then
    ok=0
    echo "    a label got text that is not UTF-8" >&2
  fi
  if [ "$ok" = 0 ]; then
    fail "$name: the session did not pass (plaza exit $status)"
    show "$scratch/$name.log"
  fi
}

echo "== find_package(Tavrel)"
if "${clean_env[@]}" cmake -S "$here/game" -B "$scratch/game-cmake" -DCMAKE_PREFIX_PATH="$prefix" \
     >"$scratch/cmake-game.log" 2>&1 &&
   "${clean_env[@]}" cmake --build "$scratch/game-cmake" >>"$scratch/cmake-game.log" 2>&1; then
  check_ldd "$scratch/game-cmake/sample_game" game
  play cmake "$scratch/game-cmake/sample_game"
else
  fail "the CMake game did not build"
  show "$scratch/cmake-game.log"
fi

echo "== pkg-config --cflags --libs tavrel"
pcdir=$(dirname "$(find "$prefix" -name tavrel.pc | head -n 1)")
mkdir -p "$scratch/game-pc"
if flags=$("${clean_env[@]}" PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs tavrel) &&
   libdir=$("${clean_env[@]}" PKG_CONFIG_PATH="$pcdir" pkg-config --variable=libdir tavrel) &&
   g++ -std=c++17 "$here/game/main.cpp" -o "$scratch/game-pc/sample_game" $flags -Wl,-rpath,"$libdir" \
     >"$scratch/pc-game.log" 2>&1; then
  check_ldd "$scratch/game-pc/sample_game" game
  play pkg-config "$scratch/game-pc/sample_game"
else
  fail "the pkg-config game did not build"
  show "$scratch/pc-game.log"
fi

echo "== add_subdirectory from a parent project"
# Configured only: the parent's build would be this build again. Its install
# must be empty, as the library's rules are off inside a parent.
mkdir -p "$scratch/parent"
cat >"$scratch/parent/CMakeLists.txt" <<PARENT
cmake_minimum_required(VERSION 3.25)
project(ParentGame LANGUAGES CXX)
add_subdirectory("$tree" tavrel)
add_executable(parent_game "$here/game/main.cpp")
target_link_libraries(parent_game PRIVATE Tavrel::Tavrel)
PARENT
if "${clean_env[@]}" cmake -S "$scratch/parent" -B "$scratch/parent/build" >"$scratch/parent.log" 2>&1 &&
   cmake --install "$scratch/parent/build" --prefix "$scratch/parent/prefix" >>"$scratch/parent.log" 2>&1; then
  if [ -e "$scratch/parent/prefix" ]; then
    fail "a parent project installs the library without asking for it"
    find "$scratch/parent/prefix" >&2
  fi
else
  fail "a parent project cannot add the library"
  show "$scratch/parent.log"
fi

if [ "$failures" != 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install test passed"
