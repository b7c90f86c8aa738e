// The system's own calls on Windows. Names are UTF-16 at every call; a path longer than the old
// limit of 260 characters is passed in its "\\?\" form, which has none.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h:
#include <bcrypt.h>
#include <fcntl.h>
#include <io.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "base/system.h"
#include "base/system_names.h"

namespace sys {

namespace {

// Both Shift-JIS conversions below pass this code page to the system, whose table is Microsoft's;
// kOneWay and SingleByteRefused adjust it where the C library differs.
constexpr UINT kShiftJis = 932;

// The first call measures and the second fills. The size is passed explicitly, so the result
// counts no terminator. An empty text returns early because the call rejects a length of zero.
// With no flags set, malformed UTF-8 becomes U+FFFD instead of failing.
std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

// Backslashes stay as they are, since messages and arguments pass through here too; code that
// wants a path adds Slashes.
std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  }
  return text;
}

// Works byte by byte because every byte of a multi-byte UTF-8 character is 0x80 or more. Shift-JIS
// text must not come here: its second bytes can be 0x5C.
std::string Slashes(std::string text) {
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

// An empty folder stays empty, so an unknown folder never turns into the root "/".
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The name for a Win32 call. Past the old limit only the "\\?\" form works, and that form takes
// no '/', no "." or ".." and no relative path, so it gets the full name first.
std::wstring WideName(std::string_view utf8) {
  std::wstring wide = Widen(utf8);
  // The threshold is below 260 because CreateDirectoryW already refuses names from 248 characters
  // on. A name that has the long form is passed through, or it would get the prefix twice.
  if (wide.size() < 240 || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  // With no buffer the call returns the size including the terminator; the second call returns the
  // length without it. A result that is not smaller than the buffer therefore means the name did
  // not fit, and the name is used as given.
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return wide;
  std::wstring full(length, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  if (got == 0 || got >= length) return wide;
  full.resize(got);
  // A network name takes a form of its own: "\\server\share" loses its two backslashes and becomes
  // "\\?\UNC\server\share". A drive path only gets the prefix.
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// The system allocates the text, so LocalFree must release it. Inserts are ignored because
// messages may hold "%1" and no arguments are passed. The end is trimmed to let the text stand
// inside a longer line: "Access is denied.\r\n" becomes "Access is denied", and code 5 without a
// text gives "system error 5".
std::string ErrorText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message =
      length > 0 && text != nullptr ? Narrow(std::wstring_view(text, length)) : "";
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  if (message.empty()) message = "system error " + std::to_string(code);
  return message;
}

std::string KnownFolder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path != nullptr) {
    folder = WithSlash(Slashes(Narrow(path)));
  }
  // The path has to be freed after a failure too; a null pointer is accepted.
  CoTaskMemFree(path);
  return folder;
}

// Gives eight letters, each from the low five bits of one byte: 0x2A & 31 is 10, which is 'a'. As
// 32 divides 256, no letter is favoured. There are no capitals, because Windows file names
// normally ignore case.
std::string RandomLetters() {
  std::array<unsigned char, 8> bytes{};
  if (BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                      BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
    // No random source: the clock still changes the name every try, and CREATE_NEW keeps the
    // write safe whatever the name.
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    // The multiplication and the shift bind tighter than the '^'. The process number lands in the
    // upper half, so two copies reading the same counter value still get different mixes.
    const std::uint64_t mix = static_cast<std::uint64_t>(now.QuadPart) * 0x9E3779B97F4A7C15ull ^
                              static_cast<std::uint64_t>(GetCurrentProcessId()) << 32;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<unsigned char>(mix >> (8 * i));
    }
  }
  static constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuv";
  std::string text;
  for (unsigned char b : bytes) text += kLetters[b & 31u];
  return text;
}

// One character of UTF-8: its code point and length, or false for bytes that start none.
bool DecodeUtf8(std::string_view text, std::size_t at, char32_t& code, std::size_t& length) {
  // The caller must pass a position inside the text, as the lead byte is read unchecked. After a
  // false result neither code nor length may be used.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  char32_t minimum = 0;
  if (lead < 0x80) {
    code = lead;
    length = 1;
    return true;
  }
  // The ranges leave out 0xC0 and 0xC1, which could only start overlong forms, and everything from
  // 0xF5, which would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, minimum = 0x10000;
  } else {
    return false;
  }
  // A character cut off by the end of the text is refused before its missing bytes are read.
  if (at + length > text.size()) return false;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return false;
    // Each continuation byte adds six bits: E3 81 82 goes from 0x03 to 0xC1 to 0x3042.
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  // The minimum refuses overlong forms, such as E0 80 80 for zero, and the last test refuses
  // surrogates, such as ED A0 80 for U+D800.
  return code >= minimum && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

// Characters that the C library's CP932 table writes although Microsoft's table only reads
// their Shift-JIS codes as other characters: the same bytes come out on every system.
struct OneWay {
  char32_t code;
  // A second byte of 0 marks a code of one byte.
  unsigned char bytes[2];
};
// These characters do not survive a round trip: U+301C is written as 81 60, which ShiftJisToUtf8
// reads back as U+FF5E.
constexpr std::array<OneWay, 9> kOneWay = {{{0x00A5, {0x5C, 0}},
                                            {0x203E, {0x7E, 0}},
                                            {0x2014, {0x81, 0x5C}},
                                            {0x2016, {0x81, 0x61}},
                                            {0x2212, {0x81, 0x7C}},
                                            {0x301C, {0x81, 0x60}},
                                            {0x00A2, {0x81, 0x91}},
                                            {0x00A3, {0x81, 0x92}},
                                            {0x00AC, {0x81, 0xCA}}}};

// Bytes the C library's CP932 reads as no character, where Microsoft's table has a private or
// control character for them.
bool SingleByteRefused(unsigned char b) { return b == 0x80 || b == 0xA0 || b >= 0xFD; }

}  // namespace

// The result may carry the long-path prefix, which PathText takes off again.
std::filesystem::path FilePath(std::string_view utf8) {
  return std::filesystem::path(WideName(utf8));
}

std::string PathText(const std::filesystem::path& path) {
  std::string text = Slashes(Narrow(path.native()));
  // The network form is tested first, since "//?/" matches it as well. Dropping eight characters
  // turns "//?/UNC/server/share" into "//server/share".
  if (text.rfind("//?/UNC/", 0) == 0) return "//" + text.substr(8);
  if (text.rfind("//?/", 0) == 0) return text.substr(4);
  return text;
}

std::vector<std::string> Arguments(int argc, char** argv) {
  // argv holds the arguments in the ANSI code page, which has no room for most names: the
  // system's own UTF-16 command line has them all.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> args;
  // Starts at 1 because the first entry is the program's name. The strings and the array are one
  // block, so the single LocalFree below releases them all.
  for (int i = 1; i < count; ++i) args.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return args;
}

std::string ProgramFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return "./";
    // A name that does not fit is cut and the buffer's full size returned, so only a smaller
    // length is a whole name. The buffer doubles from 260 up to 33280, past the longest path
    // Windows allows, before the search gives up with "./".
    if (length < buffer.size()) {
      const std::string path = PathText(std::wstring(buffer.data(), length));
      const std::size_t slash = path.rfind('/');
      return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    }
    if (buffer.size() >= 32768) return "./";
    buffer.resize(buffer.size() * 2);
  }
}

// A variable that is not set and an empty one both give "".
std::string Variable(const char* name) {
  const wchar_t* value = _wgetenv(Widen(name).c_str());
  return value != nullptr ? Narrow(value) : "";
}

// Unlike the two folders below, this one gets no slash at its end, and it is "" when the variable
// is not set.
std::string HomeFolder() { return Slashes(Variable("USERPROFILE")); }

std::string RoamingDataFolder() { return KnownFolder(FOLDERID_RoamingAppData); }

std::string LocalDataFolder() { return KnownFolder(FOLDERID_LocalAppData); }

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideName(path).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the folder bit too: without the first test a
  // missing path would pass as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Exists(const std::string& path) {
  return GetFileAttributesW(WideName(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsRegularFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideName(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool CanWriteFolder(const std::string& folder) {
  // The rights of a folder are in its access list, which no attribute shows: a file made and
  // dropped at once answers for Program Files and a read-only stick alike.
  const std::string probe = WithSlash(folder) + "pelmarix-" + RandomLetters() + ".tmp";
  // CREATE_NEW cannot touch a file that is already there, and the system deletes the probe when
  // its only handle closes, even if the game ends in between.
  const HANDLE file = CreateFileW(WideName(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool MakeOneFolder(const std::string& folder, bool) {
  // The per-user folders of Windows are the player's own already.
  if (!CreateDirectoryW(WideName(folder).c_str(), nullptr) &&
      GetLastError() != ERROR_ALREADY_EXISTS) {
    return false;
  }
  // ERROR_ALREADY_EXISTS is also the answer when a file has the name, so the folder is checked
  // for. Only the last level is made: the parent must exist.
  return IsFolder(folder);
}

// Ownership moves from the handle to the descriptor to the stream, and each failure closes only
// the current owner. On success the caller closes the stream, which closes everything below it.
std::FILE* OpenForReading(const std::string& path, OpenResult& result, std::string& reason) {
  const std::wstring name = WideName(path);
  // Folders are sorted out first because CreateFileW refuses them with "access denied", which
  // would be reported as kFailed.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result = OpenResult::kNotRegular;
    reason = "not a regular file";
    return nullptr;
  }
  const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // The code is read at once, before another system call can replace it.
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
      result = OpenResult::kMissing;
    } else {
      result = OpenResult::kFailed;
    }
    reason = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION
                 ? "in use by another program"
                 : ErrorText(code);
    return nullptr;
  }
  // Device names such as NUL open like files; the type of the handle tells them from a file on a
  // disk.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    result = OpenResult::kNotRegular;
    reason = "not a regular file";
    return nullptr;
  }
  // From here the descriptor owns the handle. Binary mode keeps line ends and 0x1A bytes as they
  // are in the file.
  const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    result = OpenResult::kFailed;
    reason = "cannot be opened";
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "rb");
  if (file == nullptr) {
    // This closes the handle as well, so CloseHandle must not follow.
    _close(fd);
    result = OpenResult::kFailed;
    reason = "cannot be opened";
    return nullptr;
  }
  result = OpenResult::kOpened;
  return file;
}

bool CreateTemporaryFile(const std::string& path, FileHandle& file, std::string& temporary,
                         std::string& reason) {
  for (int attempt = 0;; ++attempt) {
    // The temporary file lies beside its target, hence on the same volume: RenameOver does not
    // allow a copy, so it could not cross to another one.
    temporary = path + "." + RandomLetters() + ".tmp";
    // CREATE_NEW fails on any name that exists, a link too; the link itself is never opened.
    const HANDLE handle =
        CreateFileW(WideName(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      file = reinterpret_cast<FileHandle>(handle);
      return true;
    }
    const DWORD code = GetLastError();
    // Only a name already in use is worth another try, up to nine in all; any other error would
    // come back.
    if ((code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) || attempt == 8) {
      reason = ErrorText(code);
      return false;
    }
  }
}

bool WriteAll(FileHandle file, const char* data, std::size_t size, std::string& reason) {
  const HANDLE handle = reinterpret_cast<HANDLE>(file);
  while (size > 0) {
    // WriteFile counts in 32 bits, so a large block goes out in pieces of at most 1 GiB: 2.5 GiB
    // takes pieces of 1, 1 and 0.5. Size 0 writes nothing and succeeds.
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handle, data, chunk, &written, nullptr)) {
      reason = ErrorText(GetLastError());
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// Needs the handle still open, so it belongs between WriteAll and CloseFile. Flushing before
// RenameOver keeps the final name from pointing at data that has not reached the disk.
bool FlushFile(FileHandle file, std::string& reason) {
  if (FlushFileBuffers(reinterpret_cast<HANDLE>(file))) return true;
  reason = ErrorText(GetLastError());
  return false;
}

bool CloseFile(FileHandle file, std::string& reason) {
  if (CloseHandle(reinterpret_cast<HANDLE>(file))) return true;
  reason = ErrorText(GetLastError());
  return false;
}

// The source must be closed first: CreateTemporaryFile opens it without sharing, and an open
// handle would make every try here fail.
bool RenameOver(const std::string& from, const std::string& to, std::string& reason) {
  const std::wstring source = WideName(from);
  const std::wstring target = WideName(to);
  // A virus scanner or an indexer holds a file it has just seen for a moment: a few tries.
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    const DWORD code = GetLastError();
    const bool held = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
                      code == ERROR_ACCESS_DENIED;
    // Six tries with five pauses of 40 ms hold the caller for about 200 ms at most. An error of
    // another kind ends the loop at once.
    if (!held || attempt == 5) {
      reason = held ? "in use by another program" : ErrorText(code);
      return false;
    }
    Sleep(40);
  }
}

void RemoveFile(const std::string& path) { DeleteFileW(WideName(path).c_str()); }

void SyncFolder(const std::string&) {
  // MOVEFILE_WRITE_THROUGH has made the rename durable already.
}

LockResult AcquireInstanceLock(const std::string& name, InstanceLock& lock) {
  // A handle of -1 means that no lock is held. A second call on a held lock succeeds without
  // opening the mutex again.
  if (lock.handle != -1) return LockResult::kHeld;
  // Not initially owned: the handle alone marks a running copy, for as long as it lives.
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, Widen(name).c_str());
  if (mutex == nullptr) {
    // Access denied means that the mutex exists but belongs to a copy with other rights, so the
    // lock counts as taken.
    return GetLastError() == ERROR_ACCESS_DENIED ? LockResult::kTaken : LockResult::kUnavailable;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    // The call has opened the other copy's mutex. Keeping this handle would hold the name in use
    // after that copy ends.
    CloseHandle(mutex);
    return LockResult::kTaken;
  }
  lock.handle = reinterpret_cast<std::intptr_t>(mutex);
  return LockResult::kHeld;
}

void ReleaseInstanceLock(InstanceLock& lock) {
  if (lock.handle == -1) return;
  CloseHandle(reinterpret_cast<HANDLE>(lock.handle));
  // The reset makes a second release do nothing and lets AcquireInstanceLock take the lock again.
  lock.handle = -1;
}

// The text must not point into out, which is cleared before the text is read. The result is false
// when at least one '?' was put in.
bool ShiftJisToUtf8(std::string_view text, std::string& out) {
  out.clear();
  bool clean = true;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++at;
      continue;
    }
    // One character at a time, so that a bad byte costs one '?' and the next one is read again.
    const std::size_t length = IsDBCSLeadByteEx(kShiftJis, lead) && at + 1 < text.size() ? 2 : 1;
    std::array<wchar_t, 2> wide{};
    const int got = SingleByteRefused(lead) && length == 1
                        ? 0
                        : MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, text.data() + at,
                                              static_cast<int>(length), wide.data(), 2);
    if (got <= 0) {
      clean = false;
      out += '?';
      // Moves one byte even when a pair was refused: after a bad 81 20 the space is still read as
      // a character of its own.
      ++at;
      continue;
    }
    out += Narrow(std::wstring_view(wide.data(), static_cast<std::size_t>(got)));
    at += length;
  }
  return clean;
}

// Each character is tried as ASCII, then in kOneWay, then by the system. As above, the text must
// not point into out.
bool Utf8ToShiftJis(std::string_view text, std::string& out) {
  out.clear();
  bool clean = true;
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    std::size_t length = 0;
    if (!DecodeUtf8(text, at, code, length)) {
      // As the C library does: one '?' for the byte and the continuation bytes after it.
      clean = false;
      out += '?';
      std::size_t skip = 1;
      while (at + skip < text.size() &&
             (static_cast<unsigned char>(text[at + skip]) & 0xC0u) == 0x80u) {
        ++skip;
      }
      // E3 81 41 gives one '?' for the first two bytes, and the 'A' is read next.
      at += skip;
      continue;
    }
    at += length;
    if (code < 0x80) {
      out += static_cast<char>(code);
      continue;
    }
    bool done = false;
    // The table must come before the system call: its characters do not read back as themselves,
    // so WC_NO_BEST_FIT_CHARS would turn them into '?'.
    for (const OneWay& entry : kOneWay) {
      if (entry.code != code) continue;
      out += static_cast<char>(entry.bytes[0]);
      if (entry.bytes[1] != 0) out += static_cast<char>(entry.bytes[1]);
      done = true;
    }
    if (done) continue;
    std::array<wchar_t, 2> wide{};
    int units = 1;
    if (code >= 0x10000) {
      // UTF-16 needs a surrogate pair here: U+20BB7 less 0x10000 is 0x10BB7, whose upper bits give
      // D842 and whose low ten give DFB7. Both units go into one call, so they count as one
      // character.
      wide[0] = static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
      wide[1] = static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      units = 2;
    } else {
      wide[0] = static_cast<wchar_t>(code);
    }
    std::array<char, 8> bytes{};
    BOOL usedDefault = FALSE;
    const int got =
        WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, wide.data(), units, bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, &usedDefault);
    // The call succeeds even when it had to write its default character; only usedDefault shows
    // that.
    if (got <= 0 || usedDefault) {
      clean = false;
      out += '?';
      continue;
    }
    out.append(bytes.data(), static_cast<std::size_t>(got));
  }
  return clean;
}

// Microsoft's localtime_s takes the result first and returns 0 on success.
bool LocalTime(std::time_t when, std::tm& local) { return localtime_s(&local, &when) == 0; }

std::string OsName() {
  // GetVersionEx answers what the program's manifest names; the kernel's own call tells the truth.
  using GetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW info{};
  // The size tells the call which version of the structure it is to fill, so it must be set
  // beforehand.
  info.dwOSVersionInfoSize = sizeof info;
  bool known = false;
  // The library is loaded in every process and this call adds no reference, so there is nothing to
  // free.
  if (const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
    const FARPROC address = GetProcAddress(ntdll, "RtlGetVersion");
    GetVersion call = nullptr;
    static_assert(sizeof call == sizeof address);
    // Copying the bytes avoids a cast between unrelated function types; the assertion above
    // ensures that both pointers have the same size.
    std::memcpy(&call, &address, sizeof call);
    known = call != nullptr && call(&info) == 0;
  }
  if (!known) return "Windows";
  return WindowsName(info.dwPlatformId == VER_PLATFORM_WIN32_NT, info.dwMajorVersion,
                     info.dwMinorVersion, info.dwBuildNumber, Narrow(info.szCSDVersion));
}

}  // namespace sys
