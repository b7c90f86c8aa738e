/*
 * Finds the running program's folder through Linux's /proc/self/exe link, or answers "./" when
 * that fails.
 */
#include "platform/program_directory.h"

#include <unistd.h>

#include <array>

namespace platform {

std::string ExecutableDirectory() {
  std::array<char, 4096> buffer{};
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return "./";
  // readlink adds no terminating zero, so its count sets the length.
  std::string path(buffer.data(), static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

}  // namespace platform
