// The SDL backend: system text through fontconfig and SDL_ttf.
#include <fontconfig/fontconfig.h>

#include <array>
#include <cstdio>
#include <utility>

#include "platform/sdl/backend_math.h"
#include "platform/sdl/sdl_state.h"

namespace platform {

namespace {

// A few of the kana and kanji every help text uses: a font without them cannot draw Japanese.
constexpr std::array<FcChar32, 5> kJapaneseSample = {0x3042, 0x30A2, 0x3002, 0x65E5, 0x672C};

// Tests the glyphs themselves, not the language tag: one missing character out of the five rejects
// the font. The charset still belongs to the pattern, so it is not destroyed here.
bool CoversJapanese(FcPattern* font) {
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || charset == nullptr) {
    return false;
  }
  for (FcChar32 ch : kJapaneseSample) {
    if (FcCharSetHasChar(charset, ch) == FcFalse) return false;
  }
  return true;
}

// Returns a copy because the string fontconfig hands out lives in the pattern, which FindFontFile
// destroys soon after.
std::string FileOf(FcPattern* font) {
  FcChar8* path = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch || path == nullptr) return "";
  return reinterpret_cast<const char*>(path);
}

// The caller owns the result and must destroy it. An empty family name leaves the language as the
// only wish.
FcPattern* JapanesePattern(const std::string& familyName) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  if (!familyName.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.c_str()));
  }
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  // Both substitutions must run before a match or sort: the configuration's rules first, then
  // defaults for whatever is still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

}  // namespace

FontFile FindFontFile(const std::string& familyName) {
  FontFile found;
  if (FcInit() == FcFalse) return found;
  // The named font, or what the configuration puts in its place.
  if (FcPattern* pattern = JapanesePattern(familyName)) {
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      found.path = FileOf(match);
      found.coversJapanese = CoversJapanese(match);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  if (found.coversJapanese) return found;
  // Any installed font that really draws Japanese, best first.
  if (FcPattern* pattern = JapanesePattern("")) {
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off; a trimmed list would drop fonts whose characters earlier ones
    // already cover.
    if (FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
      for (int i = 0; i < fonts->nfont; ++i) {
        if (!CoversJapanese(fonts->fonts[i])) continue;
        const std::string path = FileOf(fonts->fonts[i]);
        if (path.empty()) continue;
        // Only a hit overwrites the path, so when the loop finds nothing the family's own match
        // stays as the ASCII fallback.
        found.path = path;
        found.coversJapanese = true;
        break;
      }
      FcFontSetDestroy(fonts);
    }
    FcPatternDestroy(pattern);
  }
  return found;
}

// The pointer leads into the cache and its entry is reused once the slot's turn comes. A failed
// open is cached too, with a null font, so the search is not repeated on every draw.
OpenFont* SdlPlatform::State::FindFont(const std::string& name, std::int32_t pixelSize) {
  for (OpenFont& entry : fonts) {
    // Unused slots have size 0 and both callers pass only positive sizes, so an empty slot cannot
    // match.
    if (entry.pixelSize == pixelSize && entry.name == name) return &entry;
  }
  if (!ttfInit) {
    if (TTF_Init() != 0) return nullptr;
    ttfInit = true;
  }
  OpenFont& entry = fonts[nextFont];
  // Slots are replaced in turn, and a hit does not change the order: with four slots, the fifth
  // new name and size replaces the first even if it was just used.
  nextFont = (nextFont + 1) % fonts.size();
  // Lines rendered with the font that is replaced go with it.
  for (RenderedLine& line : lines) {
    // Lines are keyed by font address, and a font opened later could get the same address and
    // match stale pictures. This must run before the old font is closed.
    if (entry.font && line.font == entry.font.get()) {
      line.surface.reset();
      line.font = nullptr;
      line.text.clear();
    }
  }
  entry.name = name;
  entry.pixelSize = pixelSize;
  entry.font.reset();
  const FontFile file = FindFontFile(name);
  fontconfigInit = true;
  // Size in pixels: pixelSize points at 72 dots per inch.
  if (!file.path.empty()) entry.font.reset(TTF_OpenFontDPI(file.path.c_str(), pixelSize, 72, 72));
  entry.coversJapanese = file.coversJapanese;
  if (!entry.coversJapanese && !noJapaneseFontReported) {
    noJapaneseFontReported = true;
    std::fprintf(stderr,
                 "pelmarix: no installed font has Japanese glyphs (install fonts-ipafont-gothic); "
                 "help texts show only their ASCII letters\n");
  }
  return &entry;
}

// The surface stays owned by the line cache, valid until its slot is reused or its font replaced.
const SDL_Surface* SdlPlatform::State::RenderLine(const OpenFont& openFont, const std::string& text,
                                                  SDL_Color colour) {
  const TTF_Font* font = openFont.font.get();
  // Red 255, green 128, blue 0 gives 0xFF8000. Alpha is left out, as DrawSystemText always passes
  // 255.
  const std::uint32_t key = (static_cast<std::uint32_t>(colour.r) << 16) |
                            (static_cast<std::uint32_t>(colour.g) << 8) | colour.b;
  for (const RenderedLine& line : lines) {
    if (line.font == font && line.colour == key && line.surface && line.text == text) {
      return line.surface.get();
    }
  }
  // Without Japanese glyphs the line keeps its ASCII letters rather than showing boxes.
  std::string drawn;
  for (char ch : text) {
    // Every byte of a multi-byte UTF-8 character is 0x80 or above, so whole characters drop out:
    // "A", E3 81 82, "B" becomes "AB". The cast matters where char is signed, since 0xE3 would be
    // negative and pass.
    if (openFont.coversJapanese || (static_cast<unsigned char>(ch) < 0x80)) drawn += ch;
  }
  if (drawn.empty()) return nullptr;
  SurfacePtr rendered(TTF_RenderUTF8_Blended(openFont.font.get(), drawn.c_str(), colour));
  if (!rendered) return nullptr;
  SurfacePtr argb(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return nullptr;
  // A slot is taken only after rendering and conversion succeed, so a failure evicts nothing.
  RenderedLine& slot = lines[nextLine];
  nextLine = (nextLine + 1) % lines.size();
  // Keeps the unfiltered text, because lookups compare against what the caller passed.
  slot.text = text;
  slot.font = font;
  slot.colour = key;
  slot.surface = std::move(argb);
  return slot.surface.get();
}

void SdlPlatform::DrawSystemText(PixelView16 target, std::int32_t x, std::int32_t y,
                                 const std::string& utf8, const std::string& fontName,
                                 std::int32_t pixelSize, std::uint8_t red, std::uint8_t green,
                                 std::uint8_t blue) {
  State& s = *state_;
  if (utf8.empty() || pixelSize <= 0 || target.pixels == nullptr) return;
  OpenFont* font = s.FindFont(fontName, pixelSize);
  if (font == nullptr || !font->font) return;
  const SDL_Surface* line = s.RenderLine(*font, utf8, SDL_Color{red, green, blue, 255});
  if (line == nullptr) return;
  // SDL's pitch is in bytes, the blend's in pixels: 400 becomes 100.
  BlendArgbBlock(target, x, y, static_cast<const std::uint32_t*>(line->pixels), line->w, line->h,
                 line->pitch / static_cast<int>(sizeof(std::uint32_t)));
}

// Does the slow font search and opening ahead of time, so a later draw with the same name and size
// finds the entry cached.
void SdlPlatform::PrepareSystemText(const std::string& fontName, std::int32_t pixelSize) {
  if (pixelSize > 0) state_->FindFont(fontName, pixelSize);
}

}  // namespace platform
