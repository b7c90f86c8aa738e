/*
 * Replaces a file by filling path + ".tmp", syncing and closing it, and then renaming it over
 * path. The sync has to come before the rename, or the new name could reach the disk ahead of its
 * bytes. A failure after the temporary file is open removes it and leaves the reason in error,
 * with the old file still in place.
 */
#include "base/safe_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string ErrorText(const std::string& path, const char* what, int errorNumber) {
  return path + ": " + what + ": " + std::strerror(errorNumber);
}

}  // namespace

bool WriteFileSafely(const std::string& path, std::string_view content, std::string& error) {
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = ErrorText(temporary, "cannot create", errno);
    return false;
  }
  // errno comes in by value because building the text, close and unlink can all change it.
  auto fail = [&](const std::string& file, const char* what, int errorNumber, bool close) {
    error = ErrorText(file, what, errorNumber);
    if (close) ::close(fd);
    ::unlink(temporary.c_str());
    return false;
  };
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    // write may take just part of the data, so the loop goes on from where it stopped.
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(temporary, "cannot write", errno, true);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (::fsync(fd) != 0) return fail(temporary, "cannot sync", errno, true);
  // A descriptor whose close failed must not be closed again, hence the false.
  if (::close(fd) != 0) return fail(temporary, "cannot close", errno, false);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    return fail(path, "cannot replace", errno, false);
  }
  // Make the rename itself durable; a folder that cannot be synced is not worth a failure.
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}
