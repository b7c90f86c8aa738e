#include "data/shift_jis.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace {

// Owns one iconv descriptor for the length of a conversion.
class Converter {
 public:
  Converter(const char* to, const char* from, bool fromUtf8)
      : handle_(iconv_open(to, from)), fromUtf8_(fromUtf8) {}
  ~Converter() {
    if (ok()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts text; each input character that cannot be converted becomes '?'.
  bool Run(std::string_view text, std::string& out) {
    out.clear();
    bool clean = true;
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::array<char, 256> buffer{};
    while (inLeft > 0) {
      char* dst = buffer.data();
      std::size_t dstLeft = buffer.size();
      const std::size_t result = iconv(handle_, &in, &inLeft, &dst, &dstLeft);
      out.append(buffer.data(), buffer.size() - dstLeft);
      if (result == static_cast<std::size_t>(-1)) {
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (a sequence cut at the end): skip one byte, or one UTF-8 character.
        clean = false;
        out += '?';
        std::size_t skip = 1;
        while (fromUtf8_ && skip < inLeft &&
               (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) {
          ++skip;
        }
        in += skip;
        inLeft -= skip;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return clean;
  }

 private:
  iconv_t handle_;
  bool fromUtf8_;
};

}  // namespace

std::string ShiftJisToUtf8(std::string_view text) {
  std::string out;
  Converter converter("UTF-8", "CP932", false);
  if (!converter.ok()) {
    // No conversion table: keep plain ASCII readable.
    for (char ch : text) out += (static_cast<unsigned char>(ch) < 0x80) ? ch : '?';
    return out;
  }
  converter.Run(text, out);
  return out;
}

bool Utf8ToShiftJis(std::string_view text, std::string& out) {
  Converter converter("CP932", "UTF-8", true);
  if (!converter.ok()) {
    out.clear();
    bool clean = true;
    for (char ch : text) {
      if (static_cast<unsigned char>(ch) < 0x80) {
        out += ch;
      } else {
        clean = false;
      }
    }
    return clean;
  }
  return converter.Run(text, out);
}
