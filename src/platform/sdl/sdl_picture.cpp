// The SDL backend: pictures through SDL_image, after their size has been read from the header.
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

#include "base/file_read.h"
#include "platform/picture_limits.h"
#include "platform/sdl/sdl_state.h"

namespace platform {

namespace {

// Leaves reason empty when the file cannot be opened or read and fills it only for one that is too
// large; DecodePicture reports a failure only when there is a reason, so a missing picture is
// passed over silently.
bool ReadPictureBytes(const std::string& path, std::vector<std::uint8_t>& bytes,
                      std::string& reason) {
  std::ifstream in;
  OpenStreamToRead(in, path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  // The stream was opened at its end, so the position is the file's size, known before any memory
  // is taken for it.
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  if (static_cast<std::uint64_t>(size) > kMaxPictureFileSize) {
    reason = "a file of " + std::to_string(size) + " bytes is too large for a picture";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(in);
}

// SDL_image's name for the type of a format without a signature (TGA): the extension.
std::string TypeHint(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  // A dot before the last slash belongs to a folder: "art.v2/cover" gives an empty type,
  // "art/cover.tga" gives "TGA".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string type = path.substr(dot + 1);
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return type;
}

}  // namespace

// A failure up to and including the conversion leaves out as it was.
bool SdlPlatform::DecodePicture(const std::string& path, Picture32& out) {
  State& s = *state_;
  if (!s.imageInit) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    s.imageInit = true;
  }
  std::vector<std::uint8_t> bytes;
  std::string reason;
  PictureSize size;
  if (!ReadPictureBytes(path, bytes, reason)) {
    if (!reason.empty()) s.ReportPicture(path, reason);
    return false;
  }
  // Nothing is decoded whose size is not known first and within the limit.
  if (!ReadPictureSize(bytes, path, size)) return false;
  if (!PictureSizeAllowed(size, reason)) {
    s.ReportPicture(path, reason);
    return false;
  }
  // The stream reads bytes in place without a copy, so bytes must live until the decoding is done;
  // the 1 passed to IMG_LoadTyped_RW closes the stream, also on failure.
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (source == nullptr) return false;
  const std::string type = TypeHint(path);
  SurfacePtr loaded(IMG_LoadTyped_RW(source, 1, type.c_str()));
  if (!loaded) return false;
  // Whatever layout the decoder chose becomes one 32-bit value per pixel, which the row copy
  // relies on.
  SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  loaded.reset();
  if (!argb || argb->w <= 0 || argb->h <= 0) return false;
  out.width = argb->w;
  out.height = argb->h;
  out.pixels.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
  if (SDL_LockSurface(argb.get()) != 0) return false;
  const auto* base = static_cast<const std::uint8_t*>(argb->pixels);
  for (int row = 0; row < argb->h; ++row) {
    // pitch counts bytes and may include padding, while out is packed: with width 3 and pitch 16,
    // row 2 is read from byte 32 and written from index 6.
    const auto* in = reinterpret_cast<const std::uint32_t*>(base + row * argb->pitch);
    std::copy(in, in + argb->w, out.pixels.begin() + static_cast<std::ptrdiff_t>(row) * argb->w);
  }
  SDL_UnlockSurface(argb.get());
  return true;
}

// A path is named once per State, whatever the reason; later failures of the same file print
// nothing.
void SdlPlatform::State::ReportPicture(const std::string& path, const std::string& reason) {
  if (std::find(reportedPictures.begin(), reportedPictures.end(), path) != reportedPictures.end()) {
    return;
  }
  reportedPictures.push_back(path);
  std::fprintf(stderr, "pelmarix: picture %s skipped: %s\n", path.c_str(), reason.c_str());
}

}  // namespace platform
