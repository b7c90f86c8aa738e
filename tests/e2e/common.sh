# Shared by the end-to-end scripts: a private copy of the game directory and an X server.
set -euo pipefail

GAME_DIR=${1:?game directory}
WORK=$(mktemp -d)
XVFB_PID=""
GAME_PID=""

cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# The game writes block.ini and screenshots beside its binary, so it runs from a copy.
make_game_copy() {
  mkdir -p "$WORK/game"
  cp "$GAME_DIR/pelmarix" "$WORK/game/"
  for d in data stage music wall; do
    [ -d "$GAME_DIR/$d" ] && cp -r "$GAME_DIR/$d" "$WORK/game/"
  done
  return 0
}

start_x() {
  # Xvfb picks a free display itself and tells us its number, so parallel tests never collide.
  local fifo="$WORK/display"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local n
  read -r -t 20 n <"$fifo" || { echo "no X server could be started" >&2; exit 1; }
  export DISPLAY=":$n"
  for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the X server did not answer" >&2
  exit 1
}

# Waits for the game window and gives it the focus; prints its id.
wait_for_window() {
  local id=""
  for _ in $(seq 1 300); do
    id=$(xdotool search --class pelmarix 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || { echo "the game window did not appear" >&2; exit 1; }
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id" >/dev/null 2>&1 || true
  sleep 0.5
  echo "$id"
}

export SDL_AUDIODRIVER=dummy
# The X, D-Bus and graphics-driver libraries keep small allocations to the end; only our own code
# is checked for leaks (by the unit tests).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
