#!/usr/bin/env bash
# check_readme_game.sh README GAME_DIR: the README shows the sample game and
# its session whole, each code block after a marker line
# "<!-- tests/install/game/FILE -->"; each block must be that file.
set -uo pipefail
readme=$1
game=$2
failures=0

# The indented code block after the marker, without its indent and trailing blank lines.
block() {
  awk -v marker="<!-- tests/install/game/$1 -->" '
    $0 == marker { found = 1; next }
    !found { next }
    /^    / { started = 1; print substr($0, 5); next }
    /^[ \t]*$/ { if (started) print ""; next }
    { exit }
  ' "$readme" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}

for file in main.cpp session.plaza; do
  if ! grep -qxF "<!-- tests/install/game/$file -->" "$readme"; then
    echo "FAIL: $readme has no block marked <!-- tests/install/game/$file -->" >&2
    failures=$((failures + 1))
    continue
  fi
  if ! diff -u --label "tests/install/game/$file" --label "$readme" \
       "$game/$file" <(block "$file"); then
    echo "FAIL: the README's $file differs from tests/install/game/$file (diff above)" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] && echo "the README shows the sample game and its session as they are"
exit $((failures != 0))
