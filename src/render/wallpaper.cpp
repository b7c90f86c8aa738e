#include "render/wallpaper.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/game_paths.h"
#include "base/random.h"
#include "base/system.h"
#include "data/themes.h"
#include "game/state.h"
#include "platform/picture_limits.h"
#include "platform/platform.h"
#include "render/bitmap_file.h"
#include "render/blender.h"
#include "render/draw.h"
#include "render/sprite_tables.h"
#include "render/surface.h"
#include "settings/settings.h"

WallpaperState wallpaper;

namespace {

constexpr std::int32_t kBackWallNone = 0;
constexpr std::int32_t kBackWallTile = 1;
constexpr std::int32_t kBackWallFirstNumber = 2;
constexpr std::int32_t kBackWallLastNumber = 17;
constexpr std::int32_t kBackWallSyncStage = 18;
constexpr std::int32_t kBackWallRandom = 19;
constexpr std::int32_t kPictureCount = 16;
constexpr std::int32_t kTileRows = 14;  // 14 strips of 16 cover the 224 rows of the play area

const GameState& Game() { return game; }

bool IsStageRegion(std::int32_t wallpaperType) { return wallpaperType == 0 || wallpaperType == 1; }

char LowerAscii(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// base + "." + anything, the base compared without case as the game's pictures were always
// found whatever case their names had.
bool MatchesBaseName(const std::string& fileName, std::string_view base) {
  if (fileName.size() <= base.size() || fileName[base.size()] != '.') return false;
  for (std::size_t i = 0; i < base.size(); ++i) {
    if (LowerAscii(fileName[i]) != LowerAscii(base[i])) return false;
  }
  return true;
}

void AddMatchingFiles(const std::string& folder, std::string_view base, bool anyEntry,
                      std::vector<std::string>& paths) {
  const std::size_t first = paths.size();
  std::error_code error;
  std::filesystem::directory_iterator it(sys::FilePath(folder), error);
  if (error) return;
  for (const std::filesystem::directory_entry& entry : it) {
    std::error_code statError;
    if (!anyEntry && !entry.is_regular_file(statError)) continue;
    const std::string name = sys::PathText(entry.path().filename());
    if (MatchesBaseName(name, base)) paths.push_back(sys::PathText(entry.path()));
  }
  std::sort(paths.begin() + static_cast<std::ptrdiff_t>(first), paths.end());
}

// Every plain file of folder matching base (every entry, folders too, with anyEntry), sorted by
// name so that the choice among several pictures of one number does not depend on the file
// system; then those of the shipped counterpart of a folder of the player's, so that the
// player's pictures come first.
std::vector<std::string> MatchingFiles(const std::string& folder, std::string_view base,
                                       bool anyEntry = false) {
  std::vector<std::string> paths;
  AddMatchingFiles(folder, base, anyEntry, paths);
  const std::string shipped = ShippedCounterpart(folder);
  if (!shipped.empty()) AddMatchingFiles(shipped, base, anyEntry, paths);
  return paths;
}

std::string NumberedBase(std::int32_t n) { return "wall" + std::to_string(n); }

bool HasBmpExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string_view ext = std::string_view(path).substr(dot);
  return ext.size() == 4 && LowerAscii(ext[1]) == 'b' && LowerAscii(ext[2]) == 'm' &&
         LowerAscii(ext[3]) == 'p';
}

// One line on standard error for a picture passed over for its size, once per file and run.
void ReportPicture(const std::string& path, const std::string& reason) {
  std::vector<std::string>& reported = wallpaper.reportedPictures;
  if (std::find(reported.begin(), reported.end(), path) != reported.end()) return;
  reported.push_back(path);
  std::fprintf(stderr, "pelmarix: picture %s skipped: %s\n", path.c_str(), reason.c_str());
}

enum BitmapRead : std::uint8_t { bmpRead, bmpNotABitmap, bmpTooLarge };

// The bitmap reader; a bitmap whose header names a size above the limit, or a file too large
// to be a picture, is refused before anything is allocated for it.
BitmapRead ReadBitmapPicture(const std::string& path, platform::Picture32& picture) {
  std::error_code error;
  const std::uintmax_t length = std::filesystem::file_size(sys::FilePath(path), error);
  if (error) return bmpNotABitmap;
  if (length > platform::kMaxPictureFileSize) {
    ReportPicture(path,
                  "a file of " + std::to_string(length) + " bytes is too large for a picture");
    return bmpTooLarge;
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return bmpNotABitmap;
  platform::PictureSize size;
  std::string reason;
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M' &&
      platform::ReadPictureSize(bytes, path, size) && !platform::PictureSizeAllowed(size, reason)) {
    ReportPicture(path, reason);
    return bmpTooLarge;
  }
  return DecodeBitmap(bytes, picture) ? bmpRead : bmpNotABitmap;
}

bool DecodeOtherPicture(const std::string& path, platform::Picture32& picture) {
  return wallpaper.decodeOtherFormats && platform::Current().DecodePicture(path, picture);
}

void FillRegion(const WallpaperRegion& region) {
  FillRectWrapper(wallSurface, {0, 0, region.width, region.height}, frameColours.backgroundPixel);
}

void ComposeFromFile(const std::string& folder, std::string_view base) {
  const std::int32_t type = settings.wallpaperType;
  FillRegion(WallpaperRegionFor(type));
  platform::Picture32 picture;
  for (const std::string& path : MatchingFiles(folder, base)) {
    if (!LoadPictureFile(path, picture)) continue;
    if (picture.width <= 0 || picture.height <= 0) continue;
    const WallpaperFit fit = FitWallpaper(picture.width, picture.height, type);
    if (fit.width > 0 && fit.height > 0) {
      Surface scaled;
      ScalePicture(picture, fit.width, fit.height,
                   (type == 1 || type == 3) && platform::systemInfo.isNt5OrLater, scaled);
      const WallpaperBlend blend = WallpaperBlendFor(settings.wallpaperTransparency);
      // Surface pixels, not the doubling layer: the fit is computed at full resolution.
      AlphaBlend(wallSurface, fit.x, fit.y, blend.type, blend.alpha,
                 {0, 0, scaled.width, scaled.height}, scaled);
    }
    return;  // only the first readable picture counts
  }
}

// One channel of an 0xAARRGGBB pixel.
std::uint32_t Channel(std::uint32_t pixel, std::int32_t shift) { return (pixel >> shift) & 0xFFu; }

// Box filter along one axis: destination sample i covers source samples [i*n/m, (i+1)*n/m),
// weighted by their exact overlap (in units of 1/m of a source sample).
void AverageLine(const std::uint32_t* source, std::int32_t sourceCount, std::int32_t sourceStep,
                 std::uint32_t* dest, std::int32_t destCount, std::int32_t destStep) {
  const std::int64_t n = sourceCount;
  const std::int64_t m = destCount;
  for (std::int64_t i = 0; i < m; ++i) {
    const std::int64_t begin = i * n;  // in 1/m units
    const std::int64_t end = begin + n;
    std::array<std::uint64_t, 3> sum{};
    for (std::int64_t j = begin / m; j * m < end && j < n; ++j) {
      const std::int64_t overlap = std::min(end, (j + 1) * m) - std::max(begin, j * m);
      const std::uint32_t p = source[j * sourceStep];
      const auto w = static_cast<std::uint64_t>(overlap);
      sum[0] += Channel(p, 16) * w;
      sum[1] += Channel(p, 8) * w;
      sum[2] += Channel(p, 0) * w;
    }
    const auto total = static_cast<std::uint64_t>(n);
    const auto r = static_cast<std::uint32_t>((sum[0] + total / 2) / total);
    const auto g = static_cast<std::uint32_t>((sum[1] + total / 2) / total);
    const auto b = static_cast<std::uint32_t>((sum[2] + total / 2) / total);
    dest[i * destStep] = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
}

std::uint16_t PixelFromArgb(std::uint32_t p) {
  return PixelFromRgb(Channel(p, 16), Channel(p, 8), Channel(p, 0));
}

}  // namespace

void ResetWallpaper() { wallpaper = WallpaperState{}; }

void StartPictureLoader() { wallpaper.decodeOtherFormats = settings.useSpi; }

WallpaperRegion WallpaperRegionFor(std::int32_t wallpaperType) {
  if (IsStageRegion(wallpaperType)) return {192, 224};
  return {320, 240};
}

WallpaperFit FitWallpaper(std::int32_t pictureWidth, std::int32_t pictureHeight,
                          std::int32_t wallpaperType) {
  WallpaperFit fit;
  if (pictureWidth <= 0 || pictureHeight <= 0) return fit;
  const WallpaperRegion region = WallpaperRegionFor(wallpaperType);
  const std::int64_t w = pictureWidth;
  const std::int64_t h = pictureHeight;
  // h / w above 224 / 192 = 7 / 6 (stage) or above 240 / 320 = 3 / 4 (screen), compared exactly.
  const bool byHeight = IsStageRegion(wallpaperType) ? 6 * h > 7 * w : 4 * h > 3 * w;
  if (byHeight) {
    const float s = static_cast<float>(2 * region.height) / static_cast<float>(pictureHeight);
    // The product of the single-precision factor is taken exactly, not rounded back to single.
    const double scaled = static_cast<double>(s) * static_cast<double>(pictureWidth);
    fit.width = static_cast<std::int32_t>(scaled);
    fit.height = 2 * region.height;
    fit.x = region.width - static_cast<std::int32_t>(scaled / 2);
    fit.y = 0;
  } else {
    const float s = static_cast<float>(2 * region.width) / static_cast<float>(pictureWidth);
    const double scaled = static_cast<double>(s) * static_cast<double>(pictureHeight);
    fit.width = 2 * region.width;
    fit.height = static_cast<std::int32_t>(scaled);
    fit.x = 0;
    fit.y = region.height - static_cast<std::int32_t>(scaled / 2);
  }
  return fit;
}

WallpaperBlend WallpaperBlendFor(std::int32_t transparency) {
  if (transparency >= 0 && transparency <= 255) return {blendMixNoMask, transparency};
  if (transparency >= 256 && transparency <= 511) return {blendAdd, transparency - 256};
  if (transparency >= 512 && transparency <= 767) return {blendSub, transparency - 512};
  // Anything else mixes with the value's low byte.
  return {blendMixNoMask, transparency & 0xFF};
}

void ScalePicture(const platform::Picture32& picture, std::int32_t width, std::int32_t height,
                  bool halftone, Surface& out) {
  out.Create(width, height);
  const std::int32_t w = picture.width;
  const std::int32_t h = picture.height;
  if (width <= 0 || height <= 0 || w <= 0 || h <= 0 ||
      picture.pixels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
    return;
  }
  if (!halftone) {
    for (std::int32_t y = 0; y < height; ++y) {
      const auto sy = static_cast<std::size_t>(static_cast<std::int64_t>(y) * h / height);
      const std::uint32_t* row = picture.pixels.data() + sy * static_cast<std::size_t>(w);
      std::uint16_t* dest = out.Row(y);
      for (std::int32_t x = 0; x < width; ++x) {
        dest[x] = PixelFromArgb(row[static_cast<std::int64_t>(x) * w / width]);
      }
    }
    return;
  }
  // Rows first (w x h to width x h), then columns (to width x height).
  std::vector<std::uint32_t> across(static_cast<std::size_t>(width) * static_cast<std::size_t>(h));
  for (std::int32_t y = 0; y < h; ++y) {
    AverageLine(picture.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w),
                w, 1, across.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                width, 1);
  }
  std::vector<std::uint32_t> column(static_cast<std::size_t>(height));
  for (std::int32_t x = 0; x < width; ++x) {
    AverageLine(across.data() + x, h, width, column.data(), height, 1);
    for (std::int32_t y = 0; y < height; ++y) {
      out.Row(y)[x] = PixelFromArgb(column[static_cast<std::size_t>(y)]);
    }
  }
}

bool LoadPictureFile(const std::string& path, platform::Picture32& picture) {
  // A bitmap refused for its size is not offered to the decoder as well.
  if (HasBmpExtension(path)) {
    const BitmapRead read = ReadBitmapPicture(path, picture);
    return read == bmpRead || (read == bmpNotABitmap && DecodeOtherPicture(path, picture));
  }
  return DecodeOtherPicture(path, picture) || ReadBitmapPicture(path, picture) == bmpRead;
}

std::string WallpaperFolder() {
  if (settings.wallIndex != -1) return settings.wallDir;
  const std::int32_t theme = themes.themeIndex;
  std::string folder = UserDataDir() + "wall/";
  if (theme >= 0 && theme < ThemeCount()) {
    folder += ThemeName(themes.themeList[static_cast<std::size_t>(theme)].fileName);
  }
  return folder;
}

void CreateWallpaperSurface(std::int32_t wallpaperType) {
  if (IsStageRegion(wallpaperType)) {
    wallSurface.Create(384, 448);
  } else {
    wallSurface.Create(640, 480);
  }
  std::fill(wallSurface.pixels.begin(), wallSurface.pixels.end(), frameColours.backgroundPixel);
  wallSurface.colorKey = frameColours.backgroundPixel;
}

void LoadWallpaper() {
  const WallpaperRegion region = WallpaperRegionFor(settings.wallpaperType);
  const std::int32_t backWall = settings.backWall;
  if (backWall == kBackWallNone) {
    FillRegion(region);
  } else if (backWall == kBackWallTile) {
    const std::int32_t strip = Game().stageIndex / 2;
    for (std::int32_t i = 0; i < kTileRows; ++i) {
      BltFastWrapper(wallSurface, effectSheet, 0, 16 * i, WallpaperStripRect(strip), bltNoKey);
    }
  } else if (backWall >= kBackWallFirstNumber && backWall <= kBackWallLastNumber) {
    LoadWallpaperFile(NumberedBase(backWall - 1));
  } else if (backWall == kBackWallSyncStage) {
    LoadWallpaperFile(NumberedBase(Game().stageIndex + 1));
  } else if (backWall == kBackWallRandom) {
    const std::string folder = WallpaperFolder();
    std::array<std::int32_t, kPictureCount> present{};
    std::int32_t count = 0;
    for (std::int32_t n = 1; n <= kPictureCount; ++n) {
      // Deliberate: any entry counts here, a folder too, though loading then skips folders.
      if (!MatchingFiles(folder, NumberedBase(n), true).empty()) {
        present[static_cast<std::size_t>(count++)] = n;
      }
    }
    if (count == 0) {
      FillRegion(region);
    } else {
      ComposeFromFile(folder, NumberedBase(present[static_cast<std::size_t>(RandomInt(count))]));
    }
  }
  // Any other BackWall leaves the surface as it is.
}

void LoadWallpaperFile(std::string_view baseName) { ComposeFromFile(WallpaperFolder(), baseName); }
