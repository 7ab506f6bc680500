#!/usr/bin/env bash
# headers_test.sh TREE: the header stage (cmake/TavrelStageHeaders.cmake) on
# small trees of its own: a public header that reaches a private one, or a
# header no root holds, fails naming the chain; a good tree is staged with
# relative includes that a game's same-named file cannot shadow, and a
# restage rewrites only what changed and drops what is no longer reached.
set -uo pipefail
tree=$(cd "$1" && pwd)
scratch=$(mktemp -d /tmp/tavrel-headers-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# put FILE TEXT: writes a header of the small tree.
put() { mkdir -p "$(dirname "$scratch/$1")" && printf '%s\n' "$2" >"$scratch/$1"; }
stage() {
  cat >"$scratch/settings.cmake" <<SETTINGS
set(TAVREL_STAGE_ROOTS "$scratch/src;$scratch/platform")
set(TAVREL_STAGE_PUBLIC "$scratch/src/frame/*.h")
set(TAVREL_STAGE_PRIVATE "$scratch/platform/engine/backend/*.h")
set(TAVREL_STAGE_OUT "$scratch/out/tavrel")
SETTINGS
  cmake -DSETTINGS="$scratch/settings.cmake" -P "$tree/cmake/TavrelStageHeaders.cmake" >"$scratch/stage.log" 2>&1
}

put src/frame/Dlg.h '#pragma once
#include "common/UserData.h"
#include <vector>'
put src/common/UserData.h '#pragma once
#include "engine/Node.h"
struct tagUserData { int id; };'
put platform/engine/Node.h '#pragma once
#include "backend/View.h"'
put platform/engine/backend/View.h '#pragma once'

echo "== a public header that reaches a private one"
if stage; then
  fail "the stage took a public header that reaches engine/backend/View.h"
elif ! tr -s ' \n' ' ' <"$scratch/stage.log" |
     grep -q "src/frame/Dlg.h -> $scratch/src/common/UserData.h -> $scratch/platform/engine/Node.h -> $scratch/platform/engine/backend/View.h"; then
  fail "the refusal does not name the chain"; cat "$scratch/stage.log" >&2
fi

echo "== a header no root holds"
put platform/engine/Node.h '#pragma once
#include "engine/Gone.h"'
if stage || ! tr -s ' \n' ' ' <"$scratch/stage.log" | grep -q 'Node.h includes "engine/Gone.h", which no include root holds'; then
  fail "a missing header is not named"; cat "$scratch/stage.log" >&2
fi

echo "== a good tree"
put platform/engine/Node.h '#pragma once
#include "Geometry.h"
struct Node {};'
put platform/engine/Geometry.h '#pragma once'
if ! stage; then
  fail "the good tree was not staged"; cat "$scratch/stage.log" >&2
else
  grep -q '#include "../common/UserData.h"' "$scratch/out/tavrel/frame/Dlg.h" || fail "Dlg.h's include is not relative"
  grep -q '#include "../engine/Node.h"' "$scratch/out/tavrel/common/UserData.h" || fail "UserData.h's include is not relative"
  grep -q '#include "Geometry.h"' "$scratch/out/tavrel/engine/Node.h" || fail "a same-folder include changed"
  grep -q '#include <vector>' "$scratch/out/tavrel/frame/Dlg.h" || fail "a system include changed"
  [ ! -e "$scratch/out/tavrel/engine/backend" ] || fail "a header no public one reaches was staged"
  # A game with its own common/UserData.h, its folder on the include path.
  put game/common/UserData.h '#error "the game'"'"'s own common/UserData.h was read"'
  printf '#include <tavrel/frame/Dlg.h>\nint main() { tagUserData u{1}; return u.id - 1; }\n' >"$scratch/game/main.cpp"
  g++ -std=c++17 -fsyntax-only -I"$scratch/game" -I"$scratch/out" "$scratch/game/main.cpp" >"$scratch/game.log" 2>&1 ||
    { fail "a game's own common/UserData.h shadows the staged one"; cat "$scratch/game.log" >&2; }

  echo "== restage"
  touch -d '2000-01-01' "$scratch/out/tavrel/engine/Node.h"
  put src/common/UserData.h '#pragma once
struct tagUserData { int id; };'
  if ! stage; then
    fail "the restage failed"; cat "$scratch/stage.log" >&2
  else
    [ ! -e "$scratch/out/tavrel/engine/Node.h" ] || fail "a header no longer reached stays staged"
    grep -q "engine" "$scratch/out/tavrel/common/UserData.h" && fail "the changed header was not restaged"
    put src/frame/Other.h '#pragma once
#include "engine/Node.h"'
    stage
    touch -d '2000-01-01' "$scratch/out/tavrel/engine/Node.h"
    stage
    [ "$(date -r "$scratch/out/tavrel/engine/Node.h" +%Y)" = 2000 ] || fail "an unchanged header was rewritten"
  fi
fi

if [ "$failures" != 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "headers test passed"
