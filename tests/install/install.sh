#!/usr/bin/env bash
# The installed game: cmake --install into a scratch prefix made read-only, run headless as a
# player who is not root, with the player's own XDG folders. Settings and records land there, a
# theme the player adds is played, the prefix stays as installed, and two players keep their
# own files. A player whose folders cannot be written is told once and the game goes on.
set -euo pipefail
build=${1:?build directory}
work=$(mktemp -d)
manifest="$build/install_manifest.txt"
# `cmake --install` rewrites the build's manifest; keep the player's own for their uninstall.
[ -f "$manifest" ] && cp -p "$manifest" "$work/manifest.saved"
cleanup() {
  if [ -f "$work/manifest.saved" ]; then cp -p "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$*" >&2
  exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
game=$prefix/games/pelmarix
share=$prefix/share/games/pelmarix
[ -x "$game" ] || fail "no binary in games/"
[ -f "$share/data/150font.bmp" ] && [ -f "$share/stage/garden.bt2" ] || fail "no data in share/"

listing() { (cd "$prefix" && find . -printf '%y %m %p\n' | sort && find . -type f -exec sha256sum {} + | sort); }
chmod -R a-w "$prefix"
before=$(listing)

# Root ignores read-only modes: the game runs as nobody, when the machine lets us switch.
run_as=()
owner=""
if [ "$(id -u)" -eq 0 ]; then
  chmod a+rx "$work"
  # nobody must also reach the scratch folder (a private TMPDIR may hide it).
  if setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$game" 2>/dev/null; then
    run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    owner=nobody:nogroup
  elif runuser -u nobody -- test -x "$game" 2>/dev/null; then
    run_as=(runuser -u nobody --)
    owner=nobody
  else
    echo "note: running as root and unable to run the game as another user here: the read-only" \
      "prefix is not put to the test, only where the files go"
  fi
fi

# A player's own folders: config, data, cache and a home, owned by the player.
make_player() {
  local dir=$work/$1
  mkdir -p "$dir/config" "$dir/data" "$dir/cache" "$dir/home"
  [ -z "$owner" ] || chown -R "$owner" "$dir"
}
play() {
  local dir=$work/$1
  shift
  env -i PATH="$PATH" HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" \
    XDG_CACHE_HOME="$dir/cache" ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
    "${run_as[@]}" "$game" --headless --frames 30 --dump-state "$dir/state.txt" "$@"
}

# Player one adds a theme of their own: one of ours under a new name.
make_player one
mkdir -p "$work/one/data/pelmarix/stage"
cp "$share/stage/garden.bt2" "$work/one/data/pelmarix/stage/mine.bt2"
[ -z "$owner" ] || chown -R "$owner" "$work/one"
play one --play mine 2>"$work/one/err" || fail "player one's game failed: $(cat "$work/one/err")"
grep -q '^theme\.[0-9]*=mine\.bt2|' "$work/one/state.txt" || fail "the player's theme is not listed"
grep -q '^theme\.[0-9]*=garden\.bt2|' "$work/one/state.txt" || fail "the shipped themes are missing"
[ -f "$work/one/config/pelmarix/block.ini" ] || fail "no block.ini in XDG_CONFIG_HOME"
# A first start takes the shipped settings: the themes' music and wallpapers, with the stage.
for line in BGM=17 Music=-1 Wall=-1 BackWall=18; do
  grep -q "^$line"$'\r'"\?\$" "$work/one/config/pelmarix/block.ini" ||
    fail "the first settings lack $line"
done
[ "$(stat -c %s "$work/one/data/pelmarix/record/mine.brf")" -eq 1636 ] ||
  fail "no record file in XDG_DATA_HOME"
[ -d "$work/one/data/pelmarix/music/mine" ] && [ -d "$work/one/data/pelmarix/wall/mine" ] ||
  fail "no music and wallpaper folders for the player's theme"
[ "$(stat -c %a "$work/one/config/pelmarix")" = 700 ] || fail "the settings folder is not private"
[ -z "$(ls -A "$work/one/cache/pelmarix")" ] || fail "the temporary stage file was left behind"
[ ! -s "$work/one/err" ] || fail "player one's game printed: $(cat "$work/one/err")"
[ "$(listing)" = "$before" ] || fail "the game changed the installed files"

# Player two keeps separate settings and records, and does not see player one's theme.
sed -i 's/^Slider=.*/Slider=77/' "$work/one/config/pelmarix/block.ini"
mine=$(cd "$work/one" && find config data -type f -exec sha256sum {} + | sort)
make_player two
play two --play garden 2>"$work/two/err" || fail "player two's game failed: $(cat "$work/two/err")"
grep -q '^Slider=50' "$work/two/config/pelmarix/block.ini" || fail "player two got another's settings"
[ -f "$work/two/data/pelmarix/record/garden.brf" ] || fail "no records for player two"
! grep -q 'mine\.bt2' "$work/two/state.txt" || fail "player two sees player one's theme"
[ "$(cd "$work/one" && find config data -type f -exec sha256sum {} + | sort)" = "$mine" ] ||
  fail "player two's game changed player one's files"
[ "$(listing)" = "$before" ] || fail "the game changed the installed files"

# A player whose folders cannot be written: told once for the settings and once for the records,
# and the game still plays. (Root could write them anyway.)
if [ "$(id -u)" -eq 0 ] && [ ${#run_as[@]} -eq 0 ]; then
  echo ok
  exit 0
fi
make_player stuck
chmod a-w "$work/stuck/config" "$work/stuck/data"
[ -z "$owner" ] || chown root "$work/stuck/config" "$work/stuck/data"
play stuck --play garden >"$work/stuck/out" 2>&1 || fail "the game failed: $(cat "$work/stuck/out")"
[ "$(grep -c 'settings not saved' "$work/stuck/out")" -eq 1 ] || fail "$(cat "$work/stuck/out")"
[ "$(grep -c 'records not saved' "$work/stuck/out")" -eq 1 ] || fail "$(cat "$work/stuck/out")"
[ "$(listing)" = "$before" ] || fail "the game changed the installed files"
echo ok
