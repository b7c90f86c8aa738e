#!/usr/bin/env bash
# The stage editor driven by scripted input: a stage is built with drags, undone and redone, saved,
# then listed and played by the game; a block sealed behind hard blocks is refused, cell named.
. "$(dirname "$0")/common.sh"
make_game_copy
game="$WORK/game"
key() { printf '%s keydown %s %s\n%s keyup %s\n' "$1" "$2" "${3:-}" "$(($1 + 1))" "$2"; }
state() { grep "^$1=" "$WORK/state.txt" | head -n 1 | cut -d= -f2-; }

# The pointer starts at (160, 120); cell (c, r) of the field is at (20 + 8c, 20 + 8r).
{
  echo "2 move -140 -100"          # cell (0, 0)
  echo "4 press left"              # a drag of five cells, one undo step
  echo "6 move 32 0"
  echo "8 release left"
  key 10 Tab                       # two cells one above the other
  echo "12 move 0 32"              # cell (4, 4)
  echo "14 press left"
  echo "16 release left"
  key 20 Z ctrl                    # the tall block goes ...
  key 24 Z ctrl                    # ... and the row
  key 28 Y ctrl                    # the row comes back
  key 32 Y ctrl                    # and the tall block
  key 36 S ctrl
} >"$WORK/build.txt"
"$game/pelmarix" --headless --frames 50 --edit made --input "$WORK/build.txt" \
  --dump-state "$WORK/state.txt"
[ "$(state editorDirty)" = 0 ] || { cat "$WORK/state.txt"; exit 1; }
[ "$(state blocksRemaining)" = 6 ] || { echo "the stage holds $(state blocksRemaining) blocks" >&2; exit 1; }
[ -f "$game/stage/made.bt2" ] && [ -f "$game/stage/made.exp" ] || { echo "nothing saved" >&2; exit 1; }

# The saved theme is listed and plays.
"$game/pelmarix" --headless --frames 3 --dump-state "$WORK/state.txt"
grep -q '^theme\.[0-9]*=made\.bt2|made|1$' "$WORK/state.txt" || { cat "$WORK/state.txt"; exit 1; }
"$game/pelmarix" --headless --frames 30 --play made:1 --dump-state "$WORK/state.txt"
[ "$(state blocksRemaining)" = 6 ] || { cat "$WORK/state.txt"; exit 1; }

# A full row of hard blocks at row 5 walls the soft block at (3, 2) in: the stage is saved (hard
# blocks break after 20 hits), and the author is told which block.
{
  echo "2 move 62 -11"             # palette: hard block 9-0 at (222, 109)
  echo "4 press left"
  echo "6 release left"
  echo "8 move -202 -49"           # cell (0, 5)
  echo "10 press left"
  echo "12 move 184 0"             # one motion across the field paints the whole row
  echo "14 release left"
  echo "16 move 18 -32"            # palette: soft block 0-0 at (222, 28)
  echo "18 press left"
  echo "20 release left"
  echo "22 move -178 8"            # cell (3, 2)
  echo "24 press left"
  echo "26 release left"
  key 30 S ctrl
} >"$WORK/sealed.txt"
"$game/pelmarix" --headless --frames 40 --edit sealed --input "$WORK/sealed.txt" \
  --dump-state "$WORK/state.txt"
[ "$(state editorMessage)" = "Saved. Walled in: stage 1 col 3 row 2" ] ||
  { cat "$WORK/state.txt"; exit 1; }
[ -e "$game/stage/sealed.bt2" ] || { echo "the walled-in stage was not saved" >&2; exit 1; }

# A stage with nothing to clear is refused and not written.
{
  echo "2 move -90 -60"            # cell (6, 7)
  echo "4 press left"
  echo "6 release left"
  key 8 Delete                     # the stage is empty again
  key 12 S ctrl
} >"$WORK/empty.txt"
"$game/pelmarix" --headless --frames 20 --edit empty --input "$WORK/empty.txt" \
  --dump-state "$WORK/state.txt"
[ "$(state editorMessage)" = "stage 1: no block that counts toward the clear (all hard or empty)" ] ||
  { cat "$WORK/state.txt"; exit 1; }
[ ! -e "$game/stage/empty.bt2" ] || { echo "an empty theme was saved" >&2; exit 1; }

# A name that is not a plain file name is refused before anything opens.
set +e
"$game/pelmarix" --headless --frames 3 --edit ../outside 2>"$WORK/err.txt"
code=$?
set -e
[ "$code" -eq 2 ] && grep -q 'plain file name' "$WORK/err.txt" || { cat "$WORK/err.txt"; exit 1; }
echo ok
