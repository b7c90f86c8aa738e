// The system's own calls on Linux and the other POSIX systems.
#include "base/system.h"

#include <fcntl.h>
#include <iconv.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/system_names.h"

namespace sys {

namespace {

std::string ErrorText(int errorNumber) { return std::strerror(errorNumber); }

// Owns one iconv descriptor for the length of a conversion.
class Converter {
 public:
  // The open can fail, so ask ok() before Run. fromUtf8 decides how much input Run skips after a
  // character it cannot convert.
  Converter(const char* to, const char* from, bool fromUtf8)
      : handle_(iconv_open(to, from)), fromUtf8_(fromUtf8) {}
  ~Converter() {
    if (ok()) iconv_close(handle_);
  }
  // A copy would close the same descriptor a second time.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts text; each input character that cannot be converted becomes '?'.
  bool Run(std::string_view text, std::string& out) {
    // Converts in rounds of up to 256 output bytes. False means at least one '?' was put in; out
    // still holds the whole text.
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
        // The buffer is full, not the text bad: its bytes are already in out and iconv has moved
        // in and inLeft on, so the next round carries on from there.
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (a sequence cut at the end): skip one byte, or one UTF-8 character.
        clean = false;
        out += '?';
        // From UTF-8 the continuation bytes go along, so E3 81 82 gives one '?' instead of three.
        // From CP932 a single byte goes, since a second byte there cannot be told from a first by
        // its value.
        std::size_t skip = 1;
        while (fromUtf8_ && skip < inLeft &&
               (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) {
          ++skip;
        }
        in += skip;
        inLeft -= skip;
        // Returns the descriptor to its initial state before the next round.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return clean;
  }

 private:
  iconv_t handle_;
  bool fromUtf8_;
};

// Without a conversion table plain ASCII stays readable.
bool AsciiOnly(std::string_view text, std::string& out, bool markDropped) {
  out.clear();
  bool clean = true;
  for (char ch : text) {
    if (static_cast<unsigned char>(ch) < 0x80) {
      out += ch;
    } else {
      clean = false;
      // The mark stands for a byte, not a character: a CP932 character with both bytes above 0x7F
      // gives two.
      if (markDropped) out += '?';
    }
  }
  return clean;
}

// Makes eight letters of five random bits each, for the names CreateTemporaryFile tries.
std::string RandomLetters() {
  std::array<unsigned char, 8> bytes{};
  std::size_t got = 0;
  while (got < bytes.size()) {
    // The call may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // collects until all eight are there; another error leaves it for the fallback below.
    const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      break;
    }
  }
  if (got < bytes.size()) {
    // No random source: the clock and the process still make a name nobody can place in advance
    // reliably, and O_EXCL keeps the write safe whatever the name.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t mix = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^
                              static_cast<std::uint64_t>(::getpid()) << 32 ^
                              static_cast<std::uint64_t>(now.tv_sec);
    std::memcpy(bytes.data(), &mix, bytes.size());
  }
  static constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuv";
  std::string text;
  // 32 letters divide the 256 byte values evenly, so each letter is equally likely; 0xFF & 31 is
  // 31, the final 'v'.
  for (unsigned char b : bytes) text += kLetters[b & 31u];
  return text;
}

}  // namespace

std::filesystem::path FilePath(std::string_view utf8) { return std::filesystem::path(utf8); }

std::string PathText(const std::filesystem::path& path) { return path.string(); }

std::vector<std::string> Arguments(int argc, char** argv) {
  // Leaves out the program's name. With argc 0 there is none to skip, and argv + 1 would lie
  // beyond the end of the range.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::string ProgramFolder() {
  std::array<char, 4096> buffer{};
  // readlink writes no terminating zero, so the string below is built from the returned length.
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return "./";
  std::string path(buffer.data(), static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  // Keeps the slash: "/opt/game/run" gives "/opt/game/".
  return path.substr(0, slash + 1);
}

// An unset variable and an empty one look the same to the caller.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string HomeFolder() {
  const std::string home = Variable("HOME");
  // A relative HOME is passed over, as it would change meaning with the current folder.
  if (!home.empty() && home[0] == '/') return home;
  // The password database knows the home of a player started without HOME.
  const passwd* entry = ::getpwuid(::getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

std::string RoamingDataFolder() { return ""; }

std::string LocalDataFolder() { return ""; }

// stat follows symbolic links, so a link to a folder counts as one. A path that cannot be examined
// gives false.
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

bool CanWriteFolder(const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; }

// Makes the last folder of the path only; its parent must exist. A folder already there is a
// success and keeps its permissions, even when privateToPlayer is set. EEXIST may also mean a file
// of that name, hence the final IsFolder.
bool MakeOneFolder(const std::string& folder, bool privateToPlayer) {
  if (::mkdir(folder.c_str(), privateToPlayer ? 0700 : 0777) != 0 && errno != EEXIST) return false;
  return IsFolder(folder);
}

std::FILE* OpenForReading(const std::string& path, OpenResult& result, std::string& reason) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer, for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means a part of the path is itself a file, so nothing can exist below it: that
    // counts as missing too.
    result = errno == ENOENT || errno == ENOTDIR ? OpenResult::kMissing : OpenResult::kFailed;
    reason = ErrorText(errno);
    return nullptr;
  }
  struct stat st {};
  // Asks the open descriptor, not the path, so the answer holds for the file that will be read
  // even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    result = OpenResult::kNotRegular;
    reason = "not a regular file";
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // On success the FILE owns the descriptor and the caller closes both with fclose. On failure the
  // descriptor is still ours to close, after the reason is taken, because close may change errno.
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

// The temporary file lies beside path, so renaming it onto path stays in one folder. On success
// the caller owns the open file and has its name in temporary.
bool CreateTemporaryFile(const std::string& path, FileHandle& file, std::string& temporary,
                         std::string& reason) {
  for (int attempt = 0;; ++attempt) {
    temporary = path + "." + RandomLetters() + ".tmp";
    const int fd = ::open(temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
      file = fd;
      return true;
    }
    // Only a name already taken is worth another try; attempts 0 to 8 make nine names at most.
    if (errno != EEXIST || attempt == 8) {
      reason = ErrorText(errno);
      return false;
    }
  }
}

// write may take only part of the data, so the loop goes on with the rest. After a failure the
// file may hold the first part.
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

// Belongs before RenameOver: otherwise a power cut could leave the final name on a file whose data
// never reached the disk.
bool FlushFile(FileHandle file, std::string& reason) {
  if (::fsync(static_cast<int>(file)) == 0) return true;
  reason = ErrorText(errno);
  return false;
}

// A write error can surface as late as here, so the result matters.
bool CloseFile(FileHandle file, std::string& reason) {
  if (::close(static_cast<int>(file)) == 0) return true;
  reason = ErrorText(errno);
  return false;
}

// Replaces an existing file in one step, so a reader finds either the old file or the new one.
// Both paths must be on the same file system.
bool RenameOver(const std::string& from, const std::string& to, std::string& reason) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  reason = ErrorText(errno);
  return false;
}

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

// Makes a rename lasting: the new name is an entry of the folder, which syncing the file alone
// need not write.
void SyncFolder(const std::string& folder) {
  // A folder that cannot be synced is not worth a failure.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

LockResult AcquireInstanceLock(const std::string& name, InstanceLock& lock) {
  // A negative handle means no lock, so a second call with the same lock changes nothing.
  if (lock.handle >= 0) return LockResult::kHeld;
  const std::string path = LockFilePath(name, Variable("XDG_RUNTIME_DIR"), ::getuid());
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return LockResult::kUnavailable;
  // Does not wait for another holder. The system drops the lock when the process ends, so a lock
  // file left behind by a crash blocks nobody.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return LockResult::kTaken;
  }
  // The descriptor stays open for as long as the lock is wanted, since closing it gives the lock
  // up.
  lock.handle = fd;
  return LockResult::kHeld;
}

// Can be called again without effect, as the handle is set back to -1. The lock file stays in
// place: removing it could let two copies lock different files under one name.
void ReleaseInstanceLock(InstanceLock& lock) {
  if (lock.handle < 0) return;
  const int fd = static_cast<int>(lock.handle);
  ::flock(fd, LOCK_UN);
  ::close(fd);
  lock.handle = -1;
}

bool ShiftJisToUtf8(std::string_view text, std::string& out) {
  Converter converter("UTF-8", "CP932", false);
  if (!converter.ok()) return AsciiOnly(text, out, true);
  return converter.Run(text, out);
}

bool Utf8ToShiftJis(std::string_view text, std::string& out) {
  Converter converter("CP932", "UTF-8", true);
  // Here characters beyond ASCII are dropped without a mark, and only the false result tells of
  // it.
  if (!converter.ok()) return AsciiOnly(text, out, false);
  return converter.Run(text, out);
}

bool LocalTime(std::time_t when, std::tm& local) { return ::localtime_r(&when, &local) != nullptr; }

std::string OsName() {
  utsname names{};
  if (::uname(&names) != 0) return "Linux";
  return UnixName(names.sysname, names.release);
}

}  // namespace sys
