/*
 * Holds the section plans that pieces are built from, in three fixed books, and hands out a book
 * by its id. Within each form a tune number keeps one harmony and one length wherever it comes
 * back, so a returning tune meets the chords it had before, while its level may change. A section
 * with tune -1 has chords but no lead, and may borrow a tune's chords: in the lullaby, Hum and
 * Tune share harmony 0 at six bars. The number that closes a form is bodyFrom, 1 where the first
 * section is an intro that repeats leave out.
 */
#include "forms.h"

namespace soundgen {

namespace {

// Pop songs in eight-bar phrases: intros, verses and choruses, a riff that comes round.
const std::vector<Form> kBasicsForms{
    {"verse and chorus",
     {{"Intro", 4, -1, 3, 0},
      {"Verse", 8, 0, 0, 1},
      {"Chorus", 8, 1, 1, 2},
      {"Verse", 8, 0, 0, 1},
      {"Chorus", 8, 1, 1, 2},
      {"Bridge", 8, 2, 2, 1},
      {"Chorus", 8, 1, 1, 3}},
     1},
    {"AABA", {{"A", 8, 0, 0, 1}, {"A", 8, 0, 0, 2}, {"B", 8, 1, 1, 1}, {"A", 8, 0, 0, 3}}, 0},
    {"two verses",
     {{"Intro", 4, -1, 3, 0},
      {"Verse", 8, 0, 0, 1},
      {"Verse", 8, 0, 0, 1},
      {"Chorus", 8, 1, 1, 2},
      {"Chorus", 8, 1, 1, 3},
      {"Break", 4, -1, 3, 0}},
     1},
    {"riff rondo",
     {{"Riff", 4, -1, 3, 2},
      {"A", 8, 0, 0, 1},
      {"Riff", 4, -1, 3, 2},
      {"B", 8, 1, 1, 2},
      {"Riff", 4, -1, 3, 2},
      {"A", 8, 0, 0, 3}},
     0},
    {"chorus first",
     {{"Chorus", 8, 1, 1, 2},
      {"Verse", 8, 0, 0, 1},
      {"Chorus", 8, 1, 1, 3},
      {"Interlude", 4, -1, 2, 0},
      {"Verse", 8, 0, 0, 1},
      {"Chorus", 8, 1, 1, 3}},
     0},
};

// Mechanical forms in twelve-, six- and four-bar phrases: a rondo, a through-composed toccata,
// an ostinato, a minuet with its trio, a round.
const std::vector<Form> kClockworkForms{
    {"rondo",
     {{"A", 12, 0, 0, 1},
      {"B", 6, 1, 1, 1},
      {"A", 12, 0, 0, 2},
      {"C", 6, 2, 2, 1},
      {"A", 12, 0, 0, 3}},
     0},
    {"toccata",
     {{"Wind-up", 4, -1, 3, 0},
      {"I", 12, 0, 0, 1},
      {"II", 12, 1, 1, 2},
      {"Bridge", 6, 2, 2, 1},
      {"III", 12, 3, 4, 3},
      {"Run-down", 4, -1, 3, 1}},
     1},
    {"ostinato",
     {{"Gears", 4, -1, 0, 1},
      {"Theme", 12, 0, 1, 1},
      {"Gears", 4, -1, 0, 2},
      {"Theme", 12, 0, 1, 2},
      {"Variation", 12, 1, 1, 3}},
     0},
    {"minuet and trio",
     {{"Minuet", 12, 0, 0, 1},
      {"Minuet", 12, 0, 0, 2},
      {"Trio", 12, 1, 1, 0},
      {"Minuet", 12, 0, 0, 3}},
     0},
    {"round",
     {{"Chime", 4, -1, 3, 0, false},
      {"Round", 6, 0, 0, 1},
      {"Round", 6, 0, 0, 2},
      {"Round", 6, 1, 1, 2},
      {"Round", 6, 0, 0, 3},
      {"Chime", 4, -1, 3, 1}},
     1},
};

// Songs that breathe: six-bar phrases, twelve-bar verses with refrains, a pastorale, a lullaby.
const std::vector<Form> kGardenForms{
    {"ballad",
     {{"A", 6, 0, 0, 1},
      {"A", 6, 0, 0, 2},
      {"B", 6, 1, 1, 1},
      {"A", 6, 0, 0, 2},
      {"Coda", 4, -1, 2, 0}},
     0},
    {"song",
     {{"Prelude", 4, -1, 3, 0},
      {"Verse", 12, 0, 0, 1},
      {"Refrain", 8, 1, 1, 2},
      {"Verse", 12, 0, 0, 1},
      {"Refrain", 8, 1, 1, 3},
      {"Postlude", 4, -1, 3, 0}},
     1},
    {"pastorale",
     {{"Theme", 8, 0, 0, 1},
      {"Answer", 8, 1, 1, 1},
      {"Theme", 8, 0, 0, 2},
      {"Meadow", 12, 2, 2, 0},
      {"Theme", 8, 0, 0, 3},
      {"Answer", 8, 1, 1, 2}},
     0},
    {"breeze rondo",
     {{"A", 8, 0, 0, 1},
      {"B", 6, 1, 1, 1},
      {"A", 8, 0, 0, 2},
      {"C", 12, 2, 2, 1},
      {"A", 8, 0, 0, 3}},
     0},
    {"lullaby",
     {{"Hum", 6, -1, 0, 0},
      {"Tune", 6, 0, 0, 1},
      {"Tune", 6, 0, 0, 1},
      {"Rise", 6, 1, 1, 2},
      {"Tune", 6, 0, 0, 2},
      {"Hum", 6, -1, 0, 0}},
     1},
};

}  // namespace

// Returns a reference to a table that lives as long as the program, so callers may keep it. The
// tables hold strings and are filled at program start, so code that runs before main in another
// source file must not count on them. A value outside the enum falls through to the basics book,
// which means a new book needs its own case here or it quietly gets the pop forms.
const std::vector<Form>& FormsOf(FormBook book) {
  switch (book) {
    case fbClockwork:
      return kClockworkForms;
    case fbGarden:
      return kGardenForms;
    case fbBasics:
    default:
      return kBasicsForms;
  }
}

}  // namespace soundgen
