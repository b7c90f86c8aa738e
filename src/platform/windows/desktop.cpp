// The SDL backend's system calls on Windows: the Fonts folder and its registry list, the
// system's MIDI synthesizer (or the mixer's own with a bundled patch set), standard error.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h:
#include <fcntl.h>
#include <io.h>
#include <knownfolders.h>
#include <mmsystem.h>
#include <shlobj.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace platform {

namespace {

// The system's Japanese fonts, best first, each under its names in the font list and the file
// that a standard installation has.
struct KnownFont {
  const wchar_t* family;
  const wchar_t* file;
};
constexpr std::array<KnownFont, 4> kJapaneseFonts = {{{L"MS Gothic", L"msgothic.ttc"},
                                                      {L"Meiryo", L"meiryo.ttc"},
                                                      {L"Yu Gothic", L"YuGothR.ttc"},
                                                      {L"Yu Gothic Regular", L"YuGothR.ttc"}}};
// The free font the Windows package carries in its data folder.
constexpr char kBundledFont[] = "ipag.ttf";

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
  }
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                        nullptr, nullptr);
  }
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring FontsFolder() {
  wchar_t* path = nullptr;
  std::wstring folder;
  if (SHGetKnownFolderPath(FOLDERID_Fonts, KF_FLAG_DEFAULT, nullptr, &path) == S_OK &&
      path != nullptr) {
    folder = path;
    folder += L'\\';
  }
  CoTaskMemFree(path);
  return folder;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The font list names "MS Gothic & MS UI Gothic & MS PGothic (TrueType)": true when one of the
// names is the family.
bool EntryNames(std::wstring entry, const std::wstring& family) {
  const std::size_t bracket = entry.rfind(L" (");
  if (bracket != std::wstring::npos) entry.resize(bracket);
  for (std::size_t start = 0;;) {
    const std::size_t amp = entry.find(L" & ", start);
    if (SameText(entry.substr(start, amp - start), family)) return true;
    if (amp == std::wstring::npos) return false;
    start = amp + 3;
  }
}

// The file of a family from the system's font list (the player's own fonts first), "" when the
// family is not installed.
std::wstring RegisteredFontFile(const std::wstring& family, const std::wstring& fontsFolder) {
  static constexpr wchar_t kFontList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, kFontList, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    std::wstring found;
    for (DWORD index = 0; found.empty(); ++index) {
      std::array<wchar_t, 512> name{};
      std::array<wchar_t, 1024> data{};
      DWORD nameLength = static_cast<DWORD>(name.size());
      DWORD dataBytes = static_cast<DWORD>((data.size() - 1) * sizeof(wchar_t));
      DWORD type = 0;
      const LONG status = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type,
                                        reinterpret_cast<BYTE*>(data.data()), &dataBytes);
      if (status == ERROR_NO_MORE_ITEMS) break;
      if (status != ERROR_SUCCESS || type != REG_SZ) continue;
      if (!EntryNames(std::wstring(name.data(), nameLength), family)) continue;
      std::wstring file(data.data());
      // A bare file name lives in the Fonts folder; the player's own fonts are named in full.
      if (file.find(L'\\') == std::wstring::npos && file.find(L':') == std::wstring::npos) {
        file = fontsFolder + file;
      }
      if (FileExists(file)) found = file;
    }
    RegCloseKey(key);
    if (!found.empty()) return found;
  }
  return L"";
}

}  // namespace

FontFile LocateFontFile(const std::string& familyName, const std::string& bundledFolder,
                        CoverageCheck coversJapanese) {
  const std::wstring fontsFolder = FontsFolder();
  std::vector<std::wstring> candidates;
  if (!familyName.empty()) {
    const std::wstring named = RegisteredFontFile(Widen(familyName), fontsFolder);
    if (!named.empty()) candidates.push_back(named);
  }
  for (const KnownFont& font : kJapaneseFonts) {
    std::wstring file = RegisteredFontFile(font.family, fontsFolder);
    if (file.empty() && !fontsFolder.empty() && FileExists(fontsFolder + font.file)) {
      file = fontsFolder + font.file;
    }
    if (!file.empty()) candidates.push_back(file);
  }
  const std::wstring bundled = Widen(bundledFolder + kBundledFont);
  if (!bundledFolder.empty() && FileExists(bundled)) candidates.push_back(bundled);

  FontFile found;
  for (const std::wstring& candidate : candidates) {
    const std::string path = Narrow(candidate);
    if (found.path.empty()) found.path = path;  // the family's own, for its Latin letters
    if (coversJapanese == nullptr || coversJapanese(path)) {
      found.path = path;
      found.coversJapanese = true;
      return found;
    }
  }
  return found;
}

const char* JapaneseFontAdvice() { return "the game's data\\fonts\\ipag.ttf is missing"; }

void ReleaseFontSearch() {}

// A real machine plays MIDI through the system's synthesizer, as every Windows program does.
// PELMARIX_MIDI=timidity plays it through the mixer's own synthesizer with the patch set in the
// data folder instead: that sound goes through SDL's output (and its file-writing driver, where
// the tests listen; Wine has no sound device).
MidiSynthesizer ChooseMidiSynthesizer(const std::string& dataFolder) {
  MidiSynthesizer synthesizer;
  const char* choice = std::getenv("PELMARIX_MIDI");
  if (choice != nullptr && std::string(choice) == "timidity") {
    if (std::getenv("TIMIDITY_CFG") == nullptr) {
      synthesizer.timidityConfig = dataFolder + "timidity/timidity.cfg";
    }
    return synthesizer;
  }
  synthesizer.native = true;
  return synthesizer;
}

// A machine without a MIDI output skips MIDI files: the system's stream calls then fail, and
// under Wine a second stream opened after a failed one reads freed memory and ends the game.
bool HasMidiOutput() { return midiOutGetNumDevs() > 0; }

void SilenceSynthesizerLog() {}

QuietStandardError::QuietStandardError() {
  std::fflush(stderr);
  saved_ = _dup(_fileno(stderr));
  const int nowhere = _open("NUL", _O_WRONLY);
  if (saved_ >= 0 && nowhere >= 0) _dup2(nowhere, _fileno(stderr));
  if (nowhere >= 0) _close(nowhere);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  _dup2(saved_, _fileno(stderr));
  _close(saved_);
}

// Direct3D draws on every Windows machine SDL supports.
bool HasGraphicsDevice() { return true; }

// A box of the game's own process goes with it: no copy is needed.
bool ShowWarningFromCopy(const std::string&, const std::string&, const char*) { return false; }
void EndBoxWithGame() {}

}  // namespace platform
