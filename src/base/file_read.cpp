/*
 * Opens files for reading through one check that refuses paths that are not regular files, for C
 * streams and ifstreams alike, and reports each refused path once.
 */
#include "base/file_read.h"

#include <algorithm>

FileReadNotices fileReadNotices;

void ResetFileReadNotices() { fileReadNotices = FileReadNotices{}; }

std::FILE* OpenFileToRead(const std::string& path, sys::OpenResult& result, std::string& reason) {
  std::FILE* file = sys::OpenForReading(path, result, reason);
  if (result == sys::OpenResult::kNotRegular) {
    std::vector<std::string>& refused = fileReadNotices.refused;
    // Compared by exact spelling, so a path retried often prints one line until
    // ResetFileReadNotices empties the list.
    if (std::find(refused.begin(), refused.end(), path) == refused.end()) {
      refused.push_back(path);
      std::fprintf(stderr, "pelmarix: %s is not a regular file; it is not read\n", path.c_str());
    }
  }
  return file;
}

std::FILE* OpenFileToRead(const std::string& path) {
  sys::OpenResult result = sys::OpenResult::kFailed;
  std::string reason;
  return OpenFileToRead(path, result, reason);
}

// Tests by really opening, so an unreadable file also gives false.
bool IsFileToRead(const std::string& path) {
  std::FILE* file = OpenFileToRead(path);
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

void OpenStreamToRead(std::ifstream& stream, const std::string& path, std::ios::openmode mode) {
  if (IsFileToRead(path)) {
    stream.open(sys::FilePath(path), mode);
  } else {
    // The stream was never opened, so failbit makes the caller's usual stream test fail as after a
    // failed open.
    stream.setstate(std::ios::failbit);
  }
}
