/*
 * Picks the game's language and looks up English texts for the Japanese source strings in a
 * gettext .mo file. SetGameLanguage resets the shared translation state, reads the whole file and
 * parses it into entries sorted by source, which Translate then searches. When the file cannot be
 * used the entries stay empty and each text comes back as it was passed in. A view from Translate
 * points into the entries or the caller's own text, so it must not be kept across a later
 * SetGameLanguage or ResetTranslation.
 */
#include "base/translation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "base/file_read.h"
#include "base/utf8.h"

TranslationState translation;

namespace {

constexpr std::uint32_t kMoMagic = 0x950412DE;
// The same number with its bytes reversed, as seen when a big-endian file is read in little-endian
// order.
constexpr std::uint32_t kMoMagicSwapped = 0xDE120495;
// Seven 32-bit words. The size check against this is what allows the header to be read without
// further tests.
constexpr std::size_t kMoHeaderSize = 28;
// Our catalog is a few kilobytes; anything far bigger is not ours and is not read.
constexpr std::streamoff kMaxCatalogSize = 1 << 20;

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// "ja_JP.UTF-8" and "ja@x" give "ja"; "C.UTF-8" gives "C".
std::string_view LanguageCode(std::string_view locale) {
  // With none of these characters the search gives npos, and substr keeps the whole text.
  return locale.substr(0, locale.find_first_of("_.@"));
}

// The percent directives in order ("%d", "%5s", "%%"), so a translation cannot bring a
// conversion its source's caller does not pass.
std::vector<std::string_view> FormatDirectives(std::string_view text) {
  std::vector<std::string_view> directives;
  for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at)) {
    // A directive runs from its '%' to the first ASCII letter or the next '%': "%5s of %d" gives
    // "%5s" and "%d".
    std::size_t end = at + 1;
    while (end < text.size() && text[end] != '%' &&
           !((text[end] >= 'a' && text[end] <= 'z') || (text[end] >= 'A' && text[end] <= 'Z'))) {
      ++end;
    }
    // Takes in the closing character; the min keeps a lone '%' at the end of the text within
    // bounds.
    end = std::min(end + 1, text.size());
    directives.push_back(text.substr(at, end - at));
    // Going on after the directive makes "%%" count once, not as two starts.
    at = end;
  }
  return directives;
}

class MoReader {
 public:
  MoReader(std::span<const std::uint8_t> bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

  // Does no bounds check: the caller must know that offset + 4 lies within the bytes. Putting the
  // word together by shifts makes the result independent of the machine's own byte order.
  std::uint32_t Word(std::size_t offset) const {
    const std::uint32_t b0 = bytes_[offset], b1 = bytes_[offset + 1], b2 = bytes_[offset + 2],
                        b3 = bytes_[offset + 3];
    return swapped_ ? (b0 << 24) | (b1 << 16) | (b2 << 8) | b3
                    : b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
  }

  // String k of the table at tableOffset; false when it does not lie inside the file with the
  // terminating zero msgfmt writes.
  bool String(std::uint32_t tableOffset, std::uint32_t k, std::string_view& out) const {
    // An entry is eight bytes, the length and then the offset: with the table at 28, entry 2
    // starts at 44 and its offset word is at 48. The sum is 64-bit so that large values from the
    // file cannot wrap past the check.
    const std::uint64_t entry = std::uint64_t{tableOffset} + 8 * std::uint64_t{k};
    if (entry + 8 > bytes_.size()) return false;
    const std::uint64_t length = Word(static_cast<std::size_t>(entry));
    const std::uint64_t offset = Word(static_cast<std::size_t>(entry + 4));
    // The 1 leaves room for the closing zero, which is checked but not part of out. Zeros inside
    // the string are kept, and ParseMessageCatalog looks for them.
    if (offset + length + 1 > bytes_.size() || bytes_[offset + length] != 0) return false;
    out = std::string_view(reinterpret_cast<const char*>(bytes_.data()) + offset,
                           static_cast<std::size_t>(length));
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool swapped_;
};

bool ReadCatalogFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                     std::string& error) {
  std::ifstream file;
  // Opening at the end lets tellg give the size before any memory is taken.
  OpenStreamToRead(file, path, std::ios::binary | std::ios::ate);
  if (!file) {
    error = "cannot be opened";
    return false;
  }
  const std::streamoff size = file.tellg();
  if (size < 0 || size > kMaxCatalogSize) {
    error = "is too large";
    return false;
  }
  file.seekg(0);
  bytes.resize(static_cast<std::size_t>(size));
  file.read(reinterpret_cast<char*>(bytes.data()), size);
  // Catches a file that became shorter after its size was taken. An empty file passes here and is
  // turned down by ParseMessageCatalog as too short.
  if (file.gcount() != size) {
    error = "cannot be read";
    return false;
  }
  return true;
}

}  // namespace

void ResetTranslation() { translation = TranslationState{}; }

LocaleEnvironment ReadLocaleEnvironment() {
  return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

// An explicit setting wins. Otherwise the first non-empty value decides alone, in the order
// LANGUAGE, LC_ALL, LC_MESSAGES, LANG: "fr:ja" in LANGUAGE gives English, though Japanese is
// listed second.
GameLanguage ChooseGameLanguage(std::string_view setting, const LocaleEnvironment& environment) {
  if (setting == kLanguageJapanese) return langJapanese;
  if (setting == kLanguageEnglish) return langEnglish;
  std::string_view firstListed = environment.language;
  // An empty entry (":fr") names no language; the next one does.
  while (!firstListed.empty() && firstListed.front() == ':') firstListed.remove_prefix(1);
  firstListed = firstListed.substr(0, firstListed.find(':'));
  std::string_view locale;
  for (const std::string_view candidate :
       {firstListed, std::string_view(environment.lcAll), std::string_view(environment.lcMessages),
        std::string_view(environment.lang)}) {
    if (!candidate.empty()) {
      locale = candidate;
      break;
    }
  }
  const std::string_view code = LanguageCode(locale);
  // The original stays the default where no language is given.
  if (code.empty() || code == "C" || code == "POSIX" || code == "ja") return langJapanese;
  return langEnglish;
}

std::string CatalogPath(const std::string& appDir) {
  return appDir + "data/locale/en/LC_MESSAGES/pelmarix.mo";
}

// A broken structure fails the whole catalog and leaves entries empty, while a single unusable
// translation is only counted in skipped.
bool ParseMessageCatalog(std::span<const std::uint8_t> bytes, std::vector<CatalogEntry>& entries,
                         std::size_t& skipped, std::string& error) {
  entries.clear();
  skipped = 0;
  if (bytes.size() < kMoHeaderSize) {
    error = "is too short for a message catalog";
    return false;
  }
  // Read as little-endian first; which of the two magic values appears tells the byte order for
  // every later word.
  const std::uint32_t magic = MoReader(bytes, false).Word(0);
  if (magic != kMoMagic && magic != kMoMagicSwapped) {
    error = "is not a message catalog";
    return false;
  }
  const MoReader mo(bytes, magic == kMoMagicSwapped);
  // The upper 16 bits hold the major revision; a different minor one is accepted.
  if ((mo.Word(4) >> 16) > 1) {
    error = "has a catalog revision this game does not know";
    return false;
  }
  const std::uint32_t count = mo.Word(8);
  const std::uint32_t sources = mo.Word(12);
  const std::uint32_t translations = mo.Word(16);
  for (const std::uint32_t table : {sources, translations}) {
    if (std::uint64_t{table} + 8 * std::uint64_t{count} > bytes.size()) {
      error = "has a string table outside the file";
      return false;
    }
  }
  // The table check above bounds count to an eighth of the file's size, so a false count cannot
  // ask for huge memory.
  entries.reserve(count);
  for (std::uint32_t k = 0; k < count; ++k) {
    std::string_view source;
    std::string_view text;
    if (!mo.String(sources, k, source) || !mo.String(translations, k, text)) {
      entries.clear();
      error = "has a string outside the file";
      return false;
    }
    if (source.empty()) continue;  // the catalog's own header
    // Plural forms and contexts: the game asks for neither.
    if (source.find('\0') != std::string_view::npos || source.find('\x04') != source.npos) {
      continue;
    }
    // Differing directives would make a printf-style call read arguments of the wrong type or
    // number. A skipped entry is absent from the list, so its text stays Japanese.
    if (text.empty() || !IsValidUtf8(text) || FormatDirectives(text) != FormatDirectives(source)) {
      ++skipped;
      continue;
    }
    entries.push_back(CatalogEntry{std::string(source), std::string(text)});
  }
  // Translate's binary search relies on this order; both must compare source in the same way.
  std::sort(entries.begin(), entries.end(),
            [](const CatalogEntry& a, const CatalogEntry& b) { return a.source < b.source; });
  return true;
}

void SetGameLanguage(GameLanguage language, const std::string& appDir) {
  // Clears the old entries first, so switching to Japanese or failing to load leaves none behind.
  // The language stays English even when loading fails.
  translation = TranslationState{};
  translation.language = language;
  if (language != langEnglish) return;
  const std::string path = CatalogPath(appDir);
  std::vector<std::uint8_t> bytes;
  std::string error;
  std::size_t skipped = 0;
  if (!ReadCatalogFile(path, bytes, error) ||
      !ParseMessageCatalog(bytes, translation.entries, skipped, error)) {
    std::fprintf(stderr, "pelmarix: %s %s; the texts stay Japanese\n", path.c_str(), error.c_str());
  } else if (skipped > 0) {
    std::fprintf(stderr, "pelmarix: %s: %zu damaged entries left in Japanese\n", path.c_str(),
                 skipped);
  }
}

std::string_view Translate(std::string_view source) {
  if (translation.language != langEnglish) return source;
  const auto& entries = translation.entries;
  const auto found =
      std::lower_bound(entries.begin(), entries.end(), source,
                       [](const CatalogEntry& e, std::string_view s) { return e.source < s; });
  // lower_bound gives the first entry not less than source, which may be a different text, so
  // equality is tested too.
  if (found == entries.end() || found->source != source) return source;
  return found->translation;
}
