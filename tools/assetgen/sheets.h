// The five sprite sheets, each painted at the doubled resolution of the game's art.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "canvas.h"
#include "glyphs.h"

namespace artgen {

// Hand-written sources from assets/art: caption texts and pixel-art stamps.
struct ArtSources {
  std::map<std::string, std::string> captions;
  std::map<std::string, std::vector<std::string>> stamps;

  // Fails loudly when a source is missing, so a typo never yields a blank cell.
  const std::string& Caption(const std::string& key) const;
  const std::vector<std::string>& StampRows(const std::string& key) const;
};

// Reads every *.txt of the folder: "key = text" lines and "[name]" blocks of pixel rows.
bool LoadArtSources(const std::string& folder, ArtSources& out, std::string& error);

struct Fonts {
  const FontFace& mono;  // monospaced bold, for the character cells and digits
  const FontFace& sans;  // proportional bold, for captions and the logo
};

// Sheet sizes in bitmap pixels.
constexpr std::int32_t kFontSheetW = 256, kFontSheetH = 256;
constexpr std::int32_t kBlockSheetW = 512, kBlockSheetH = 480;
constexpr std::int32_t kGaugeSheetW = 256, kGaugeSheetH = 256;
constexpr std::int32_t kEffectSheetW = 512, kEffectSheetH = 384;
constexpr std::int32_t kHfontSheetW = 320, kHfontSheetH = 256;

Canvas PaintFontSheet(const ArtSources& art, const Fonts& fonts);
Canvas PaintBlockSheet(const ArtSources& art, const Fonts& fonts);
Canvas PaintGaugeSheet(const ArtSources& art, const Fonts& fonts);
Canvas PaintEffectSheet(const ArtSources& art, const Fonts& fonts);
Canvas PaintHfontSheet(const ArtSources& art, const Fonts& fonts);

// Item hues shared by the gauge bars, icons and markers: power, three balls, wide paddle, guide,
// seven balls, beam, gauge bonus.
Rgb ItemColor(std::int32_t item);

// The paddle's eight rows from top to bottom: a chrome body, and the red energy caps of its ends.
Rgb PaddleColumn(std::int32_t j);
Rgb PaddleCapColumn(std::int32_t j);

}  // namespace artgen
