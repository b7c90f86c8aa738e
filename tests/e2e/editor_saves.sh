#!/usr/bin/env bash
# What a save of the stage editor leaves on disk, and what it tells the author: English comment
# files removed with their last line, a shipped theme kept as .orig after a question, the reason a
# save failed, a title for an untitled theme; texts cut at the limit or left out with a note;
# names --edit refuses; a damaged theme named; --edit alone opening the theme chooser.
. "$(dirname "$0")/common.sh"
make_game_copy
game="$WORK/game"
key() { printf '%s keydown %s %s\n%s keyup %s\n' "$1" "$2" "${3:-}" "$(($1 + 1))" "$2"; }
state() { grep "^$1=" "$WORK/state.txt" | head -n 1 | cut -d= -f2-; }
fail() { echo "$1" >&2; [ -f "$WORK/state.txt" ] && cat "$WORK/state.txt" >&2; exit 1; }
edit() {  # NAME SCRIPT FRAMES: the editor on NAME, fed SCRIPT
  "$game/pelmarix" --headless --frames "$3" --edit "$1" --input "$2" \
    --dump-state "$WORK/state.txt" 2>"$WORK/err.txt"
}
# The pointer starts at (160, 120), on field cell (18, 13): a click there lays a block.
block() { printf '%s press left\n%s release left\n' "$1" "$(($1 + 2))"; }

# An English line saved, then deleted and saved: the English file goes with it.
{ block 2; key 6 F2; key 8 F3; key 10 Down; key 12 Down; echo "14 text Hello"; key 16 Return
  key 20 S ctrl; } >"$WORK/en1.txt"
edit english "$WORK/en1.txt" 30
[ -f "$game/stage/english.en.exp" ] || fail "the English line was not saved"
{ key 2 F2; key 4 F3; key 6 Down; key 8 Down
  for f in 10 12 14 16 18; do key "$f" BackSpace; done
  key 20 Return; key 24 S ctrl; } >"$WORK/en2.txt"
edit english "$WORK/en2.txt" 34
[ "$(state editorMessage)" = "Saved english.bt2" ] || fail "the second save failed"
[ ! -e "$game/stage/english.en.exp" ] || fail "the deleted English line is still on disk"

# The first save over a shipped theme asks; Cancel writes nothing, Save keeps the shipped files.
cp "$game/stage/garden.bt2" "$WORK/garden.bt2"
{ block 2; key 6 S ctrl; } >"$WORK/ask.txt"
edit garden "$WORK/ask.txt" 12
[ "$(state editorDialog)" = 3 ] || fail "saving over garden asked nothing"
cmp -s "$game/stage/garden.bt2" "$WORK/garden.bt2" || fail "garden.bt2 was written before the answer"
# The dialog's Save item at (64..104, 120): the pointer moves there from (160, 120).
{ block 2; key 6 S ctrl; echo "10 move -80 4"; block 12; } >"$WORK/keep.txt"
edit garden "$WORK/keep.txt" 20
[ "$(state editorDirty)" = 0 ] || fail "Save in the question saved nothing"
cmp -s "$game/stage/garden.bt2.orig" "$WORK/garden.bt2" || fail "the shipped garden.bt2 was not kept"
[ -f "$game/stage/garden.exp.orig" ] && [ -f "$game/stage/garden.en.exp.orig" ] ||
  fail "the shipped comment files were not kept"
! cmp -s "$game/stage/garden.bt2" "$WORK/garden.bt2" || fail "garden.bt2 was not saved"
# With the shipped file kept, later saves ask no more.
edit garden "$WORK/ask.txt" 12
[ "$(state editorDialog)" = 0 ] && [ "$(state editorDirty)" = 0 ] || fail "the second save asked again"

# Esc, "Save and leave" (at 80..120, 112), then Save in the question: saved, kept, and ended.
cp "$game/stage/2424v06.bt2" "$WORK/2424v06.bt2"
{ block 2; key 6 Escape; echo "8 move -70 -4"; block 10; echo "14 move -10 8"; block 16; } \
  >"$WORK/leave.txt"
edit 2424v06 "$WORK/leave.txt" 400
cmp -s "$game/stage/2424v06.bt2.orig" "$WORK/2424v06.bt2" && ! cmp -s "$game/stage/2424v06.bt2" \
  "$WORK/2424v06.bt2" || fail "Save and leave did not save over the shipped theme"
[ "$(state frame)" -lt 300 ] || fail "the editor did not end"

# A save that cannot be written says why in the window (a folder where the file must go).
mkdir "$game/stage/blocked.bt2"
{ block 2; key 6 S ctrl; } >"$WORK/save.txt"
edit blocked "$WORK/save.txt" 12
case "$(state editorMessage)" in
  "Cannot save: blocked.bt2"*": Is a directory") ;;
  *) fail "the failed save did not say why: $(state editorMessage)" ;;
esac

# An untitled theme takes its file name as title.
{ block 2; key 6 F2; for f in 8 10 12 14 16 18 20; do key "$f" BackSpace; done; key 22 Return
  key 26 S ctrl; } >"$WORK/title.txt"
edit untitle "$WORK/title.txt" 32
[ "$(state editorMessage)" = 'Saved untitle.bt2, titled "untitle"' ] || fail "no title given"
[ "$(state editorTitle)" = untitle ] || fail "the title is not the file name"

# Committed text longer than the line is cut at the limit; characters Shift-JIS lacks are named.
{ key 2 F2; key 4 Down; key 6 Down
  echo "8 text $(printf 'a%.0s' $(seq 1 41))"
  key 10 Down; echo "12 text café😀é!"; } >"$WORK/text.txt"
"$game/pelmarix" --headless --frames 10 --edit texts --input "$WORK/text.txt" \
  --dump-state "$WORK/state.txt"
[ "$(state editorComment1)" = "$(printf 'a%.0s' $(seq 1 40))" ] || fail "the long text was not cut at 40"
[ "$(state editorMessage)" = "The line is full (40 cells): 1 character cut" ] || fail "no note of the cut"
"$game/pelmarix" --headless --frames 14 --edit texts --input "$WORK/text.txt" \
  --dump-state "$WORK/state.txt"
[ "$(state editorComment2)" = "caf!" ] || fail "the line without Shift-JIS characters"
[ "$(state editorMessage)" = "Not in Shift-JIS, left out: U+00E9 U+1F600" ] || fail "not named once"

# Names --edit refuses: nothing opens, exit 2.
long=$(printf 'x%.0s' $(seq 1 300))
for name in "" "$long" "../outside"; do
  set +e
  "$game/pelmarix" --headless --frames 3 --edit "$name" >"$WORK/out.txt" 2>"$WORK/err.txt"
  code=$?
  set -e
  [ "$code" -eq 2 ] || fail "--edit '${name:0:20}' ended with $code"
  [ "$(wc -l <"$WORK/err.txt")" -eq 1 ] || { cat "$WORK/err.txt" >&2; fail "not one line"; }
done
grep -q 'empty theme name' <(
  "$game/pelmarix" --headless --frames 3 --edit "" 2>&1 || true) || fail "no word on the empty name"
grep -q 'at most 32 letters; this one has 300' <(
  "$game/pelmarix" --headless --frames 3 --edit "$long" 2>&1 || true) || fail "no word on the long name"

# A damaged theme file is named once on standard error and in the editor's first message.
head -c 100 "$game/stage/clockwork.bt2" >"$game/stage/broken.bt2"
: >"$WORK/none.txt"
edit fresh "$WORK/none.txt" 3
[ "$(grep -c 'broken.bt2' "$WORK/err.txt")" -eq 1 ] || { cat "$WORK/err.txt" >&2; fail "not named once"; }
[ "$(state editorMessage)" = "Left out of the theme list (damaged): broken.bt2" ] || fail "no word in the editor"
rm "$game/stage/broken.bt2"

# --edit alone: the chooser; its last item makes a new theme of a free name.
"$game/pelmarix" --headless --frames 3 --edit --dump-state "$WORK/state.txt"
[ "$(state editorDialog)" = 4 ] || fail "--edit alone opened no chooser"
# Every other text row from row 4 one listed theme, then "New theme": the pointer to its middle.
row=$((4 + 2 * $(state themeCount)))
{ echo "2 move -120 $((8 * row + 4 - 120))"; block 4; } >"$WORK/choose.txt"
"$game/pelmarix" --headless --frames 10 --input "$WORK/choose.txt" --dump-state "$WORK/state.txt" --edit
[ "$(state editorDialog)" = 0 ] && [ "$(state editorFile)" = theme1.bt2 ] || fail "no new theme"
# A list longer than the page scrolls (Page Down: "New theme" on the last row, text row 26).
for n in $(seq 10 24); do cp "$game/stage/garden.bt2" "$game/stage/copy$n.bt2"; done
{ key 2 PageDown; key 4 PageDown; key 6 Up; key 8 PageDown; echo "10 move -120 $((8 * 26 + 4 - 120))"; block 12; } \
  >"$WORK/scroll.txt"
"$game/pelmarix" --headless --frames 16 --input "$WORK/scroll.txt" --dump-state "$WORK/state.txt" --edit
[ "$(state editorFile)" = theme1.bt2 ] || fail "the chooser did not scroll to its end"
echo ok
