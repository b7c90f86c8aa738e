// The system's own calls in a web browser (emscripten). The files are emscripten's: the game's
// data preloaded read-only into /pelmarix/, the player's files below the home folder, which the
// page keeps in the browser's IndexedDB (web/pelmarix.js mounts it and writes it back). Every
// save ends in SyncFolder or RemoveFile, and only then is the home folder written back, in one
// IndexedDB transaction: a tab closed during a save keeps the file as it was before.
#include "base/system.h"

#include <emscripten.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sys {

namespace {

// Where the page puts the game's data (the --preload-file target in cmake/web.cmake).
constexpr char kProgramFolder[] = "/pelmarix/";

// JavaScript, which clang-format would take for C++.
// clang-format off
// The page writes the player's files back to IndexedDB, one write after the other.
EM_JS(void, PersistPlayerFiles, (), {
  if (Module.pelmarixPersist) Module.pelmarixPersist();
});

// The browser's platform ("Linux x86_64", "Win32", "MacIntel"), or "" when it names none.
EM_JS(char*, BrowserPlatform, (), {
  var text = (typeof navigator !== "undefined" && navigator.platform) || "";
  var size = lengthBytesUTF8(text) + 1;
  var out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// clang-format on

std::string ErrorText(int errorNumber) { return std::strerror(errorNumber); }

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Owns one iconv descriptor for the length of a conversion (emscripten's libc knows CP932).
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

std::string RandomLetters() {
  std::array<unsigned char, 8> bytes{};
  // The browser's crypto.getRandomValues, through emscripten's getentropy.
  if (::getentropy(bytes.data(), bytes.size()) != 0) {
    const std::uint64_t mix =
        static_cast<std::uint64_t>(emscripten_get_now() * 1000.0) * 0x9E3779B97F4A7C15ull;
    std::memcpy(bytes.data(), &mix, bytes.size());
  }
  static constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuv";
  std::string text;
  for (unsigned char b : bytes) text += kLetters[b & 31u];
  return text;
}

}  // namespace

std::filesystem::path FilePath(std::string_view utf8) { return std::filesystem::path(utf8); }

std::string PathText(const std::filesystem::path& path) { return path.string(); }

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::string ProgramFolder() { return kProgramFolder; }

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string HomeFolder() {
  const std::string home = Variable("HOME");
  return !home.empty() && home[0] == '/' ? home : "/home/web_user";
}

std::string RoamingDataFolder() { return ""; }

std::string LocalDataFolder() { return ""; }

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The preloaded game folder lives in memory only: the player's files go to the home folder,
// which is kept, as an installed game's would.
bool CanWriteFolder(const std::string& folder) {
  if (StartsWith(folder, kProgramFolder)) return false;
  return ::access(folder.c_str(), W_OK) == 0;
}

bool MakeOneFolder(const std::string& folder, bool privateToPlayer) {
  if (::mkdir(folder.c_str(), privateToPlayer ? 0700 : 0777) != 0 && errno != EEXIST) return false;
  return IsFolder(folder);
}

std::FILE* OpenForReading(const std::string& path, OpenResult& result, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result = errno == ENOENT || errno == ENOTDIR ? OpenResult::kMissing : OpenResult::kFailed;
    reason = ErrorText(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    result = OpenResult::kNotRegular;
    reason = "not a regular file";
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    reason = ErrorText(errno);
    ::close(fd);
    result = OpenResult::kFailed;
    return nullptr;
  }
  result = OpenResult::kOpened;
  return file;
}

bool CreateTemporaryFile(const std::string& path, FileHandle& file, std::string& temporary,
                         std::string& reason) {
  for (int attempt = 0;; ++attempt) {
    temporary = path + "." + RandomLetters() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file = fd;
      return true;
    }
    if (errno != EEXIST || attempt == 8) {
      reason = ErrorText(errno);
      return false;
    }
  }
}

bool WriteAll(FileHandle file, const char* data, std::size_t size, std::string& reason) {
  const int fd = static_cast<int>(file);
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      reason = ErrorText(errno);
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// The file is in memory; it reaches IndexedDB once it has its name (SyncFolder).
bool FlushFile(FileHandle, std::string&) { return true; }

bool CloseFile(FileHandle file, std::string& reason) {
  if (::close(static_cast<int>(file)) == 0) return true;
  reason = ErrorText(errno);
  return false;
}

bool RenameOver(const std::string& from, const std::string& to, std::string& reason) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  reason = ErrorText(errno);
  return false;
}

void RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0) PersistPlayerFiles();
}

void SyncFolder(const std::string&) { PersistPlayerFiles(); }

// The page takes the browser's lock (page.js, navigator.locks) before the game starts: a second
// tab never runs the game, so there is nothing to lock here.
LockResult AcquireInstanceLock(const std::string&, InstanceLock& lock) {
  lock.handle = 1;
  return LockResult::kHeld;
}

void ReleaseInstanceLock(InstanceLock& lock) { lock.handle = -1; }

bool ShiftJisToUtf8(std::string_view text, std::string& out) {
  Converter converter("UTF-8", "CP932", false);
  if (!converter.ok()) {
    out.assign(text);
    return false;
  }
  return converter.Run(text, out);
}

bool Utf8ToShiftJis(std::string_view text, std::string& out) {
  Converter converter("CP932", "UTF-8", true);
  if (!converter.ok()) {
    out.assign(text);
    return false;
  }
  return converter.Run(text, out);
}

// The page hands the browser's language over as LANG (pre.js), read with the locale variables.
std::string DisplayLanguage() { return ""; }

bool LocalTime(std::time_t when, std::tm& local) { return ::localtime_r(&when, &local) != nullptr; }

std::string OsName() {
  char* platform = BrowserPlatform();
  std::string name = platform != nullptr && platform[0] != '\0'
                         ? std::string("Browser (") + platform + ")"
                         : std::string("Browser");
  std::free(platform);
  return name;
}

}  // namespace sys
