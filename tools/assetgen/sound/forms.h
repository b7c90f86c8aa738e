// The forms: the sections a piece is built from, with their length, tune, harmony and loudness.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

// What a section is for: most carry the form; the arrangement adds openings, breaks and endings.
enum SectionRole : std::int32_t { srPlain, srOpening, srBreak, srEnding };

// Which part plays the tune: the lead, the counter-line's instrument, the bass, or lead and
// counter answering each other two bars at a time.
enum TunePart : std::int32_t { tpLead, tpCounter, tpBass, tpAnswer };

struct Section {
  std::string name;      // written into the file as a marker
  std::int32_t bars;     // 4, 6, 8 or 12 (openings, breaks and endings may be shorter)
  std::int32_t tune;     // which tune the lead plays, -1 none
  std::int32_t harmony;  // which progression; the same number and length is the same chords
  std::int32_t level;    // 0 quiet, 1 verse, 2 chorus, 3 the peak
  bool drums = true;
  SectionRole role = srPlain;
  std::int32_t style = 0;  // the opening's, break's or ending's style (arrangement.h)
  TunePart tunePart = tpLead;
};

struct Form {
  std::string name;
  std::vector<Section> sections;
  std::int32_t bodyFrom = 0;  // where a repeat of the form starts (after the intro)
};

enum FormBook : std::int32_t { fbBasics, fbClockwork, fbGarden };

// The forms a theme's pieces are drawn from.
const std::vector<Form>& FormsOf(FormBook book);

}  // namespace soundgen
