// assetgen OUT_GAME_DIR [--art DIR] [--font-mono FILE] [--font-sans FILE] [--sheets-only]
//          [--icons DIR]
//
// Paints the five sprite sheets and the window icon (icon.png) into OUT_GAME_DIR/data, renders
// the sound effects there, writes the music into OUT_GAME_DIR/music and the wallpapers into
// OUT_GAME_DIR/wall (the sounds, music and wallpapers are left out with --sheets-only). --icons
// writes the desktop icons as DIR/NxN/apps/ICON_NAME.png. The same sources always give the same
// bytes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "icon.h"
#include "png_file.h"
#include "sheets.h"
#include "sound/sound_assets.h"
#include "wallpapers/wallpapers.h"

#ifndef ASSETGEN_ART_DIR
// Used when the build defines no path of its own; --art overrides either one. Being relative, it
// depends on the working directory.
#define ASSETGEN_ART_DIR "assets/art"
#endif
#ifndef ASSETGEN_FONT_MONO
#define ASSETGEN_FONT_MONO "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"
#endif
#ifndef ASSETGEN_FONT_SANS
#define ASSETGEN_FONT_SANS "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif
#ifndef ASSETGEN_ICON_NAME
// Must be a string literal, because main joins it to its neighbours at compile time to form the
// icon path.
#define ASSETGEN_ICON_NAME "org.pelmarix.Pelmarix"
#endif

namespace {

// Appends name directly, so dataDir must end in a slash. A failure is reported here and returned,
// which lets the caller go on with the other sheets.
bool WriteSheet(const std::string& dataDir, const char* name, const artgen::Canvas& canvas) {
  const std::string path = dataDir + name;
  if (!artgen::WriteFileAtomically(path, canvas.EncodeBmp())) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool WriteIcon(const std::string& path, std::int32_t size) {
  const std::vector<std::uint8_t> png = artgen::EncodePng(size, size, artgen::PaintIcon(size));
  std::error_code ec;
  // The error code is not looked at: if the directory is missing, the write below fails and
  // reports the path.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // An empty buffer counts as a failed encoding and is never written out.
  if (png.empty() || !artgen::WriteFileAtomically(path, png)) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Returns 2 for a bad command line, 1 when a source, font or output fails, and 0 when everything
// was written.
int main(int argc, char** argv) {
  std::string gameDir;
  std::string artDir = ASSETGEN_ART_DIR;
  std::string monoPath = ASSETGEN_FONT_MONO;
  std::string sansPath = ASSETGEN_FONT_SANS;
  std::string iconDir;
  bool sheetsOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--sheets-only") {
      sheetsOnly = true;
    } else if ((arg == "--art" || arg == "--font-mono" || arg == "--font-sans" ||
                arg == "--icons") &&
               i + 1 < argc) {
      // An option that comes last, with no value after it, misses this branch and is reported as
      // unknown. The value is taken as it stands, even if it starts with dashes.
      std::string& target = arg == "--art"         ? artDir
                            : arg == "--font-mono" ? monoPath
                            : arg == "--font-sans" ? sansPath
                                                   : iconDir;
      target = argv[++i];
    } else if (gameDir.empty() && !arg.starts_with("--")) {
      // Only the first plain argument is accepted; a second one ends in the error branch.
      gameDir = arg;
    } else {
      std::fprintf(stderr, "assetgen: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  if (gameDir.empty()) {
    std::fprintf(stderr,
                 "usage: assetgen OUT_GAME_DIR [--art DIR] [--font-mono FILE] [--font-sans FILE] "
                 "[--sheets-only] [--icons DIR]\n");
    return 2;
  }
  // The paths below are built by plain concatenation, so "out" has to become "out/" to give
  // "out/data/".
  if (!gameDir.ends_with('/')) gameDir += '/';
  const std::string dataDir = gameDir + "data/";
  const std::string musicDir = gameDir + "music/";
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  std::filesystem::create_directories(musicDir, ec);

  artgen::ArtSources art;
  std::string error;
  // Sources and fonts are checked before anything is painted, so a failure here leaves existing
  // assets untouched.
  if (!artgen::LoadArtSources(artDir, art, error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }
  const artgen::FontFace mono(monoPath);
  const artgen::FontFace sans(sansPath);
  if (!mono.Ok() || !sans.Ok()) {
    std::fprintf(stderr, "assetgen: cannot open the fonts %s and %s (install fonts-dejavu-core)\n",
                 monoPath.c_str(), sansPath.c_str());
    return 1;
  }
  // FontFace cannot be copied, so fonts refers to these two objects, and they must outlive it.
  const artgen::Fonts fonts{mono, sans};

  bool ok = WriteSheet(dataDir, "150font.bmp", artgen::PaintFontSheet(art, fonts));
  // The call stands left of && so that it runs even after an earlier failure; the other way round,
  // one bad sheet would skip all the rest.
  ok = WriteSheet(dataDir, "150block.bmp", artgen::PaintBlockSheet(art, fonts)) && ok;
  ok = WriteSheet(dataDir, "150gauge.bmp", artgen::PaintGaugeSheet(art, fonts)) && ok;
  ok = WriteSheet(dataDir, "150eff.bmp", artgen::PaintEffectSheet(art, fonts)) && ok;
  ok = WriteSheet(dataDir, "150hfont2.bmp", artgen::PaintHfontSheet(art, fonts)) && ok;
  ok = WriteIcon(dataDir + "icon.png", artgen::kWindowIconSize) && ok;
  for (std::int32_t size : artgen::kIconSizes) {
    // Without --icons the loop ends on its first round.
    if (iconDir.empty()) break;
    const std::string sizeDir = std::to_string(size) + "x" + std::to_string(size);
    // Size 16 goes to 16x16/apps below iconDir; WriteIcon creates the directories.
    ok = WriteIcon(iconDir + "/" + sizeDir + "/apps/" ASSETGEN_ICON_NAME ".png", size) && ok;
  }
  if (!sheetsOnly) {
    // The generators return 0 for success, unlike the bool helpers above.
    if (GenerateSoundAssets(dataDir, musicDir) != 0) {
      std::fprintf(stderr, "assetgen: sound generation failed\n");
      ok = false;
    }
    // The default theme's game tracks come with the sounds; the other themes get sets of their
    // own, one seed each.
    std::uint32_t seed = 1;
    // The seed advances only for themes that are not skipped, so the first of them gets 1. Seeds
    // follow the order of kWallpaperThemes, and reordering that list would give themes different
    // seeds.
    for (std::string_view theme : kWallpaperThemes) {
      if (theme == "2424v06") continue;
      if (GenerateGameTracks(musicDir + std::string(theme), seed++) != 0) ok = false;
    }
    if (GenerateWallpapers(gameDir + "wall/") != 0) ok = false;
  }
  // One failed output is enough for exit code 1, though the others have still been attempted.
  return ok ? 0 : 1;
}
