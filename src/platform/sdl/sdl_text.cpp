// The SDL backend: system text through SDL_ttf, with the font file the system's search finds.

#include <array>
#include <cstdio>
#include <utility>

#include "base/game_paths.h"
#include "platform/sdl/backend_math.h"
#include "platform/sdl/sdl_state.h"

namespace platform {

namespace {

// A few of the kana and kanji every help text uses: a font without them cannot draw Japanese.
constexpr std::array<std::uint32_t, 5> kJapaneseSample = {0x3042, 0x30A2, 0x3002, 0x65E5, 0x672C};

// Needs SDL_ttf initialised. A file that cannot be opened counts as not covering Japanese, and one
// missing sample glyph is enough to fail; the size 12 has no bearing on which glyphs exist.
bool DrawsJapanese(const std::string& path) {
  TTF_Font* font = TTF_OpenFont(path.c_str(), 12);
  if (font == nullptr) return false;
  bool all = true;
  for (std::uint32_t ch : kJapaneseSample) all = all && TTF_GlyphIsProvided32(font, ch) != 0;
  TTF_CloseFont(font);
  return all;
}

}  // namespace

FontFile FindFontFile(const std::string& familyName) {
  // DrawsJapanese opens fonts through SDL_ttf, so it is passed as the check only once the library
  // is up.
  if (TTF_WasInit() == 0) return LocateFontFile(familyName, DataDir() + "data/fonts/", nullptr);
  return LocateFontFile(familyName, DataDir() + "data/fonts/", DrawsJapanese);
}

// Returns null only when SDL_ttf cannot start. A name without a usable file still gets an entry,
// with a null font, so the search is not repeated on each draw; callers must test the font. The
// entry belongs to the cache and a later miss may refill it.
OpenFont* SdlPlatform::State::FindFont(const std::string& name, std::int32_t pixelSize) {
  for (OpenFont& entry : fonts) {
    if (entry.pixelSize == pixelSize && entry.name == name) return &entry;
  }
  // Must come before FindFontFile, which would otherwise search without the glyph check.
  if (!ttfInit) {
    if (TTF_Init() != 0) return nullptr;
    ttfInit = true;
  }
  // Slots are replaced in turn, not by last use: with four slots, the fifth different font takes
  // slot 0.
  OpenFont& entry = fonts[nextFont];
  nextFont = (nextFont + 1) % fonts.size();
  // Lines rendered with the font that is replaced go with it.
  for (RenderedLine& line : lines) {
    // Lines are matched by font address, and a newly opened font may get the address of the closed
    // one, so stale lines would pass for its own.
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
  // Tells the destructor that a font search ran and needs ReleaseFontSearch.
  fontconfigInit = true;
  // Size in pixels: pixelSize points at 72 dots per inch.
  if (!file.path.empty()) entry.font.reset(TTF_OpenFontDPI(file.path.c_str(), pixelSize, 72, 72));
  entry.coversJapanese = file.coversJapanese;
  if (!entry.coversJapanese && !noJapaneseFontReported) {
    noJapaneseFontReported = true;
    std::fprintf(stderr,
                 "pelmarix: no installed font has Japanese glyphs (%s); "
                 "help texts show only their ASCII letters\n",
                 JapaneseFontAdvice());
  }
  return &entry;
}

// The surface stays owned by the line cache: use it at once and do not free it, as later lines or
// a font replacement release it.
const SDL_Surface* SdlPlatform::State::RenderLine(const OpenFont& openFont, const std::string& text,
                                                  SDL_Color colour) {
  const TTF_Font* font = openFont.font.get();
  // Packs the colour as 0xRRGGBB, so red 255, green 128, blue 0 gives 0xFF8000. Alpha is left out
  // of the key.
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
    // Every byte of a multi-byte UTF-8 character is 0x80 or above, so whole characters drop out
    // and no fragments remain.
    if (openFont.coversJapanese || (static_cast<unsigned char>(ch) < 0x80)) drawn += ch;
  }
  if (drawn.empty()) return nullptr;
  SurfacePtr rendered(TTF_RenderUTF8_Blended(openFont.font.get(), drawn.c_str(), colour));
  if (!rendered) return nullptr;
  SurfacePtr argb(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return nullptr;
  // A slot is taken only after rendering succeeded, so a failure evicts nothing.
  RenderedLine& slot = lines[nextLine];
  nextLine = (nextLine + 1) % lines.size();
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
  // The pitch is in bytes and the blend counts pixels: 400 bytes become 100.
  BlendArgbBlock(target, x, y, static_cast<const std::uint32_t*>(line->pixels), line->w, line->h,
                 line->pitch / static_cast<int>(sizeof(std::uint32_t)));
}

// Opens the font ahead of the first draw. Sizes of zero or less are refused, as unused cache slots
// carry size 0.
void SdlPlatform::PrepareSystemText(const std::string& fontName, std::int32_t pixelSize) {
  if (pixelSize > 0) state_->FindFont(fontName, pixelSize);
}

}  // namespace platform
