# Sourced by the tests that build the sample game (game/): failure counting,
# logs, and playing the game's session against the plaza stand-in.
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Prints a log, prefixed, when a step fails.
show() { sed 's/^/    /' "$1" >&2; }

# Only the system's programs: no build folder, no LD_LIBRARY_PATH.
clean_env=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$scratch" LANG=C.UTF-8)

# check_session NAME LOG STATUS: the session passed when the plaza exited 0
# and the log holds what the game and the plaza print on the way.
check_session() {
  local name=$1 log=$2 status=$3 ok=1
  [ "$status" = 0 ] || ok=0
  for line in "game 我的游戏 on Tavrel" "game shows 等待发牌 waiting" "plaza: game connected" \
              "hook OnGetServerInfoFinish chairs=4" "hook OnEventUserEnter user=7 name=阿明 chair=1" \
              "hook OnGameMessage sub=5 size=3" "hook OnGameMessage sub=200 size=0" "relay 2/3 leave" "game ended"; do
    grep -qF -- "$line" "$log" || { ok=0; echo "    missing: $line" >&2; }
  done
  # The game's Chinese text reaches its label as UTF-8.
  if grep -qF "text that is not UTF-8" "$log"; then
    ok=0
    echo "    a label got text that is not UTF-8" >&2
  fi
  if [ "$ok" = 0 ]; then
    fail "$name: the session did not pass (exit $status)"
    show "$log"
  fi
}

# play_target NAME BUILD: plays the session as the game's own build does it,
# through its sample_game_play target (the plaza its CMake package names,
# from the copy of the resource pack beside the game).
play_target() {
  local name=$1 build=$2
  mkdir -m 700 "$scratch/xdg-$name"
  "${clean_env[@]}" XDG_RUNTIME_DIR="$scratch/xdg-$name" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 120 cmake --build "$build" --target sample_game_play >"$scratch/$name.log" 2>&1
  check_session "$name" "$scratch/$name.log" $?
}
