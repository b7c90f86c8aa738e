# Shared by the end-to-end scripts: a private copy of the game directory and an X server.
set -euo pipefail

GAME_DIR=${1:?game directory}
WORK=$(mktemp -d)
XVFB_PID=""
GAME_PID=""
OTHER_PID=""

# The game is waited for: until it has ended it holds the single-instance lock, and the next
# test's game would take itself for a second copy and end at once.
stop_process() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 100); do
    case "$(ps -o stat= -p "$pid" 2>/dev/null)" in
      "" | Z*) break ;;  # gone, or ended and waiting to be collected
    esac
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

cleanup() {
  [ -n "$GAME_PID" ] && stop_process "$GAME_PID"
  [ -n "$OTHER_PID" ] && stop_process "$OTHER_PID"
  [ -n "$XVFB_PID" ] && stop_process "$XVFB_PID"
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

game_stderr() {
  if [ -s "$WORK/game.err" ]; then
    echo "its standard error:" >&2
    cat "$WORK/game.err" >&2
  else
    echo "it printed nothing on standard error" >&2
  fi
}

# Starts the game copy in the background with these arguments and waits for its window; its
# standard error goes to $WORK/game.err, so that a window that never appears is explained.
# A loaded two-core machine running the sanitizer build can take a while to open it, and its X
# server now and then refuses a connection: a game that says so while the server still answers
# is started again, twice at most.
start_game() {
  local try
  for try in 1 2 3; do
    "$WORK/game/pelmarix" "$@" 2>"$WORK/game.err" &
    GAME_PID=$!
    for _ in $(seq 1 900); do
      # The window exists hidden from early in the start-up; it counts once it is shown.
      [ -n "$(xdotool search --onlyvisible --class pelmarix 2>/dev/null | head -n 1 || true)" ] &&
        return 0
      kill -0 "$GAME_PID" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$GAME_PID" 2>/dev/null; then
      echo "the game window did not appear within 90 s, though the game still runs;" >&2
      game_stderr
      exit 1
    fi
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=""
    if [ "$try" -lt 3 ] && grep -q 'cannot open the game window' "$WORK/game.err" &&
      xdpyinfo >/dev/null 2>&1; then
      echo "note: the X server refused the game's connection; starting it again" >&2
      continue
    fi
    echo "the game ended before its window appeared;" >&2
    game_stderr
    exit 1
  done
}

# Finds the window of the game start_game started and gives it the focus; prints its id.
wait_for_window() {
  local id
  id=$(xdotool search --onlyvisible --class pelmarix 2>/dev/null | head -n 1 || true)
  [ -n "$id" ] || { echo "the game window has gone" >&2; exit 1; }
  # Without a window manager the focus is given directly; until the game has it, keys are
  # ignored and the mouse is not read.
  local focused=""
  for _ in $(seq 1 180); do
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id" >/dev/null 2>&1 || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ] && { focused=1; break; }
    sleep 0.5
  done
  [ -n "$focused" ] || { echo "the game window did not take the focus within 90 s" >&2; exit 1; }
  sleep 1
  echo "$id"
}

export SDL_AUDIODRIVER=dummy
# The checks read the game's Japanese texts; a test that wants English sets Language in block.ini.
export LANGUAGE=ja
# Each test's game has its own runtime folder (so its single-instance lock is its own) and never
# falls back from X11 to an invisible offscreen window.
mkdir -p "$WORK/run"
chmod 700 "$WORK/run"
export XDG_RUNTIME_DIR="$WORK/run"
export SDL_VIDEODRIVER=x11
# Nor does a game read or write the player's own settings and records, whatever its layout.
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/cache"
# The X, D-Bus and graphics-driver libraries keep small allocations to the end; only our own code
# is checked for leaks (by the unit tests).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Relative motion in steps of at most 3 counts, below the X server's acceleration threshold, so
# that one count stays one logical pixel of the game's pointer. Steps alternate between 3 and 2
# counts: SDL takes a raw motion event with the same time stamp and the same counts as the one
# before for a copy and drops it, and a loaded X server stamps quick successive steps alike.
move_pointer_by() {
  local dx=$1 dy=$2 sx sy step=3
  while [ "$dx" -ne 0 ] || [ "$dy" -ne 0 ]; do
    sx=$(( dx > step ? step : (dx < -step ? -step : dx) ))
    sy=$(( dy > step ? step : (dy < -step ? -step : dy) ))
    xdotool mousemove_relative -- "$sx" "$sy"
    dx=$(( dx - sx )); dy=$(( dy - sy ))
    step=$(( 5 - step ))
    sleep 0.01
  done
  sleep 0.3
}

# The game pointer to the logical point (x, y): first far up and left, where it stops at (0, 0).
pointer_to() {
  move_pointer_by -400 -300
  move_pointer_by "$1" "$2"
}

game_running() { [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; }

# Waits up to $1 tenths of a second for the game to end by itself.
wait_for_game_end() {
  for _ in $(seq 1 "$1"); do game_running || return 0; sleep 0.1; done
  return 1
}

# Another X client to take the focus away from the game (xmessage); sets OTHER_ID to its window.
start_other_client() {
  xmessage -geometry +0+0 "another program" &
  OTHER_PID=$!
  OTHER_ID=""
  for _ in $(seq 1 100); do
    OTHER_ID=$(xdotool search --class xmessage 2>/dev/null | head -n 1 || true)
    [ -n "$OTHER_ID" ] && return 0
    sleep 0.1
  done
  echo "xmessage did not appear" >&2
  exit 1
}

# Waits until the game runs its frames and has handled every event sent before: a screenshot
# (key P, pressed again each second: a key before the window's first activation is ignored) is
# written only by a running frame.
wait_for_frames() {
  local id=$1 tries
  rm -f "$WORK"/game/snap*.bmp
  for tries in $(seq 1 90); do
    xdotool key --window "$id" p
    for _ in $(seq 1 10); do
      if compgen -G "$WORK/game/snap*.bmp" >/dev/null; then
        sleep 0.2  # the file is complete
        rm -f "$WORK"/game/snap*.bmp
        return 0
      fi
      sleep 0.1
    done
  done
  echo "the game runs no frames" >&2
  exit 1
}
