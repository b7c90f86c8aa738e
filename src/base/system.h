// What only the operating system can do, in the game's terms. One implementation per system
// (platform/posix/system.cpp, platform/windows/system.cpp), chosen by the build; the interface
// names no system, so the code above it reads the same everywhere. Text is UTF-8 throughout,
// and paths use '/' between folders on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// ---- names of files ----
// The system's own form of a UTF-8 path: every stream, std::filesystem call and folder listing
// of a player's or a data file goes through it (Windows keeps names in UTF-16).
std::filesystem::path FilePath(std::string_view utf8);
// And back: a name the system gave (a folder listing), as UTF-8 with '/'.
std::string PathText(const std::filesystem::path& path);

// ---- the program's and the player's folders ----
// The command line's arguments after the program's name, as UTF-8.
std::vector<std::string> Arguments(int argc, char** argv);
// The folder of the running program file, with a trailing '/' ("./" when it cannot be known).
std::string ProgramFolder();
// An environment variable as UTF-8, "" when unset.
std::string Variable(const char* name);
// The player's home folder ("" when none is known).
std::string HomeFolder();
// The folders the system itself names for a player's settings and data (Windows: the roaming
// and the local application data), with a trailing '/'; "" where the XDG variables say it.
std::string RoamingDataFolder();
std::string LocalDataFolder();
bool IsFolder(const std::string& path);
bool Exists(const std::string& path);
bool IsRegularFile(const std::string& path);
bool CanWriteFolder(const std::string& folder);
// Makes one folder whose parent exists; private to the player when asked. True when the folder
// exists afterwards.
bool MakeOneFolder(const std::string& folder, bool privateToPlayer);

// ---- reading ----
enum class OpenResult : std::uint8_t { kOpened, kMissing, kNotRegular, kFailed };
// Opens a file to read its bytes ("rb") without ever waiting on it: a FIFO, a device or a folder
// is refused as kNotRegular. Null unless kOpened; reason says why in words.
std::FILE* OpenForReading(const std::string& path, OpenResult& result, std::string& reason);

// ---- the safe writer's steps ----
using FileHandle = std::intptr_t;  // a descriptor or a handle, by system
constexpr FileHandle kNoFile = -1;
// Creates a new file beside path, named path + "." + random letters + ".tmp" so that no one can
// place anything at that name in advance; never opens an existing file or follows a link.
bool CreateTemporaryFile(const std::string& path, FileHandle& file, std::string& temporary,
                         std::string& reason);
bool WriteAll(FileHandle file, const char* data, std::size_t size, std::string& reason);
// The written bytes reach the disk before this returns.
bool FlushFile(FileHandle file, std::string& reason);
bool CloseFile(FileHandle file, std::string& reason);
// Puts from in the place of to in one step: a crash leaves one or the other, whole.
bool RenameOver(const std::string& from, const std::string& to, std::string& reason);
void RemoveFile(const std::string& path);
// Makes a rename in the folder durable where the system needs it asked for.
void SyncFolder(const std::string& folder);

// ---- one copy at a time ----
struct InstanceLock {
  std::intptr_t handle = -1;
};
enum class LockResult : std::uint8_t { kHeld, kTaken, kUnavailable };
// kTaken when another copy holds the lock of that name; kUnavailable when no lock can be kept
// (the game then runs without one).
LockResult AcquireInstanceLock(const std::string& name, InstanceLock& lock);
void ReleaseInstanceLock(InstanceLock& lock);

// ---- text ----
// Shift-JIS (code page 932) from and to UTF-8. Each byte that starts no valid character (or each
// UTF-8 character that has no Shift-JIS form) becomes one '?'; false when any did.
bool ShiftJisToUtf8(std::string_view text, std::string& out);
bool Utf8ToShiftJis(std::string_view text, std::string& out);

// ---- the clock and the system's name ----
bool LocalTime(std::time_t when, std::tm& local);
// A short name of the running system ("Linux 6.1.0", "Windows 10").
std::string OsName();

}  // namespace sys
