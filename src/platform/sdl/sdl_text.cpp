// The SDL backend: system text through fontconfig and SDL_ttf.
#include <fontconfig/fontconfig.h>

#include <utility>

#include "platform/sdl/backend_math.h"

#include "platform/sdl/sdl_state.h"

namespace platform {

std::string FindFontFile(const std::string& familyName) {
  if (FcInit() == FcFalse) return "";
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return "";
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.c_str()));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  if (match != nullptr) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
      file = reinterpret_cast<const char*>(path);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

OpenFont* SdlPlatform::State::FindFont(const std::string& name, std::int32_t pixelSize) {
  for (OpenFont& entry : fonts) {
    if (entry.pixelSize == pixelSize && entry.name == name) return &entry;
  }
  if (!ttfInit) {
    if (TTF_Init() != 0) return nullptr;
    ttfInit = true;
  }
  OpenFont& entry = fonts[nextFont];
  nextFont = (nextFont + 1) % fonts.size();
  // Lines rendered with the font that is replaced go with it.
  for (RenderedLine& line : lines) {
    if (entry.font && line.font == entry.font.get()) {
      line.surface.reset();
      line.font = nullptr;
      line.text.clear();
    }
  }
  entry.name = name;
  entry.pixelSize = pixelSize;
  entry.font.reset();
  const std::string file = FindFontFile(name);
  fontconfigInit = true;
  // Size in pixels: pixelSize points at 72 dots per inch.
  if (!file.empty()) entry.font.reset(TTF_OpenFontDPI(file.c_str(), pixelSize, 72, 72));
  return &entry;
}

const SDL_Surface* SdlPlatform::State::RenderLine(TTF_Font* font, const std::string& text,
                                                  SDL_Color colour) {
  const std::uint32_t key = (static_cast<std::uint32_t>(colour.r) << 16) |
                            (static_cast<std::uint32_t>(colour.g) << 8) | colour.b;
  for (const RenderedLine& line : lines) {
    if (line.font == font && line.colour == key && line.surface && line.text == text) {
      return line.surface.get();
    }
  }
  SurfacePtr rendered(TTF_RenderUTF8_Blended(font, text.c_str(), colour));
  if (!rendered) return nullptr;
  SurfacePtr argb(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return nullptr;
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
  const SDL_Surface* line = s.RenderLine(font->font.get(), utf8, SDL_Color{red, green, blue, 255});
  if (line == nullptr) return;
  BlendArgbBlock(target, x, y, static_cast<const std::uint32_t*>(line->pixels), line->w, line->h,
                 line->pitch / static_cast<int>(sizeof(std::uint32_t)));
}

}  // namespace platform
