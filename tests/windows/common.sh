# Shared by the Windows tests: a private copy of the Windows game folder, Wine, an X server.
set -euo pipefail

GAME_DIR=${1:?Windows game directory}
WINE=${PELMARIX_WINE:?the Wine runner (scripts/wine-run.sh)}
WORK=$(mktemp -d)
XVFB_PID=""
GAME_PID=""

stop_process() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 100); do
    case "$(ps -o stat= -p "$pid" 2>/dev/null)" in
      "" | Z*) break ;;
    esac
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

cleanup() {
  [ -n "$GAME_PID" ] && stop_process "$GAME_PID"
  [ -n "$XVFB_PID" ] && stop_process "$XVFB_PID"
  rm -rf "$WORK"
}
trap cleanup EXIT

# The exe, its DLLs and its data into DEST (default $WORK/game): the game writes beside itself.
make_game_copy() {
  local dest=${1:-$WORK/game}
  mkdir -p "$dest"
  cp "$GAME_DIR"/pelmarix.exe "$GAME_DIR"/*.dll "$dest/"
  for d in data stage music wall; do
    [ -d "$GAME_DIR/$d" ] && cp -r "$GAME_DIR/$d" "$dest/"
  done
  return 0
}

# A Linux path as the Windows program sees it (Wine's drive Z: is the root).
windows_path() {
  local p
  p=$(realpath -m "$1")
  printf 'Z:%s' "${p//\//\\}"
}

start_x() {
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

# The game's window: its title is the game's name.
find_window() { xdotool search --onlyvisible --name '^ぱるまり$' 2>/dev/null | head -n 1 || true; }

# Starts the game copy under Wine in the background and waits for its window (the first run
# in a new Wine prefix takes a while longer).
start_game() {
  "$WINE" "$WORK/game/pelmarix.exe" "$@" 2>"$WORK/game.err" &
  GAME_PID=$!
  for _ in $(seq 1 1200); do
    [ -n "$(find_window)" ] && return 0
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$GAME_PID" 2>/dev/null; then
    echo "the game window did not appear within 120 s, though the game still runs;" >&2
  else
    echo "the game ended before its window appeared;" >&2
  fi
  game_stderr
  exit 1
}

game_running() { [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; }

wait_for_game_end() {
  for _ in $(seq 1 "$1"); do game_running || return 0; sleep 0.1; done
  return 1
}

# Gives the window the focus (no window manager: directly); the game ignores keys until then.
focus_window() {
  local id=$1
  for _ in $(seq 1 120); do
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 ||
      xdotool windowfocus --sync "$id" >/dev/null 2>&1 || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ] && return 0
    sleep 0.5
  done
  echo "the game window did not take the focus within 60 s" >&2
  exit 1
}

# The window's picture as the X server shows it, as a binary PPM file.
capture_window() {
  import -window "$1" -depth 8 "ppm:$2" 2>/dev/null
}

# share_same PICTURE GOLDEN REGION...: the fraction of pixels of the regions (x0,y0,x1,y1) that
# are the same within a small tolerance, compared at the picture's top left 640 x 480.
frame_match() {
  python3 - "$@" <<'PY'
import sys

def read(path):
    data = open(path, "rb").read()
    if data[:2] == b"BM":  # 24-bit bottom-up BMP
        off = int.from_bytes(data[10:14], "little")
        w = int.from_bytes(data[18:22], "little")
        h = int.from_bytes(data[22:26], "little", signed=True)
        stride = (w * 3 + 3) & ~3
        rows = []
        for y in range(abs(h)):
            src = (abs(h) - 1 - y) if h > 0 else y
            row = data[off + src * stride: off + src * stride + w * 3]
            rows.append(bytes(b for i in range(0, len(row), 3) for b in (row[i + 2], row[i + 1], row[i])))
        return w, abs(h), rows
    # binary PPM
    parts, pos = [], 2
    while len(parts) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        parts.append(int(data[pos:end]))
        pos = end
    pos += 1
    w, h = parts[0], parts[1]
    return w, h, [data[pos + y * w * 3: pos + (y + 1) * w * 3] for y in range(h)]

shot, golden = read(sys.argv[1]), read(sys.argv[2])
if shot[0] < 640 or shot[1] < 480:
    print(0.0)
    sys.exit()
same = total = 0
for region in sys.argv[3:]:
    x0, y0, x1, y1 = map(int, region.split(","))
    for y in range(y0, y1):
        a, b = shot[2][y], golden[2][y]
        for x in range(x0, x1):
            i = x * 3
            total += 1
            if all(abs(a[i + k] - b[i + k]) <= 8 for k in range(3)):
                same += 1
print(f"{same / total:.4f}")
PY
}

export SDL_AUDIODRIVER=dummy
export LANGUAGE=ja
mkdir -p "$WORK/run"
chmod 700 "$WORK/run"
export XDG_RUNTIME_DIR="$WORK/run"
