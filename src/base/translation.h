// The game's texts in the player's language. The Japanese texts written in the sources are the
// keys and stay the game's own; English comes from a GNU message catalog (.mo) in the game's
// data folder, read by our own reader, so the choice works whatever locales the system has.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum GameLanguage : std::uint8_t { langJapanese, langEnglish };

// The values of the Language setting.
inline constexpr std::string_view kLanguageAuto = "auto";
inline constexpr std::string_view kLanguageJapanese = "ja";
inline constexpr std::string_view kLanguageEnglish = "en";

// The locale variables gettext looks at, empty when unset.
struct LocaleEnvironment {
  std::string language;    // LANGUAGE, a colon-separated list
  std::string lcAll;       // LC_ALL
  std::string lcMessages;  // LC_MESSAGES
  std::string lang;        // LANG
  // The system's own display language where it has one (Windows), asked after the variables.
  std::string systemLanguage;
};

LocaleEnvironment ReadLocaleEnvironment();

// "ja" and "en" decide alone. Any other setting looks at the first of LANGUAGE's first entry,
// LC_ALL, LC_MESSAGES, LANG and the system's display language that is not empty: a Japanese
// locale, the plain C or POSIX locale, or none at all keep the original Japanese; every other
// language gives English.
GameLanguage ChooseGameLanguage(std::string_view setting, const LocaleEnvironment& environment);

struct CatalogEntry {
  std::string source;  // the Japanese text, as the sources spell it
  std::string translation;
};

struct TranslationState {
  GameLanguage language = langJapanese;
  std::vector<CatalogEntry> entries;  // sorted by source; empty while the language is Japanese
};

extern TranslationState translation;

// Japanese, no catalog.
void ResetTranslation();

// The catalog of English texts below the game folder.
std::string CatalogPath(const std::string& appDir);

// The entries of a .mo file, sorted by source. False, with a reason, when the file is not a
// catalog or any table or string lies outside it. Entries whose translation is empty, not UTF-8,
// or has other format directives than its source are left out (they show the source text);
// skipped counts them.
bool ParseMessageCatalog(std::span<const std::uint8_t> bytes, std::vector<CatalogEntry>& entries,
                         std::size_t& skipped, std::string& error);

// Sets the game's language once at start-up; English loads the catalog. A missing or damaged
// catalog keeps the Japanese texts and says so in one line on standard error.
void SetGameLanguage(GameLanguage language, const std::string& appDir);

// The text in the game's language: its translation, or the source itself when the language is
// Japanese or the catalog has none. The view stays valid until the language is set again, and a
// lookup never allocates, so screens may ask every frame.
std::string_view Translate(std::string_view source);

// Marks a text for the catalog where it is named before it is translated (xgettext looks for
// both names).
constexpr std::string_view TextToTranslate(std::string_view source) { return source; }
