#include "base/safe_file.h"

#include <filesystem>

SafeWriteCalls safeWriteCalls;

namespace {

bool IsOwnTemporaryName(const std::string& name, const std::string& prefix) {
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() != prefix.size() + sys::kTemporaryLetters + kEnd.size()) return false;
  if (!name.starts_with(prefix) || !name.ends_with(kEnd)) return false;
  for (std::size_t i = prefix.size(); i < prefix.size() + sys::kTemporaryLetters; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'v'))) return false;
  }
  return true;
}

// A save killed between its create and its rename leaves its temporary file behind; the next
// save of the same file removes it. Only names this writer makes for that file are touched.
void RemoveLeftTemporaries(const std::string& folder, const std::string& fileName) {
  const std::string prefix = fileName + ".";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(sys::FilePath(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = sys::PathText(it->path().filename());
    if (IsOwnTemporaryName(name, prefix)) safeWriteCalls.remove(folder + name);
  }
}

}  // namespace

void ResetSafeWriteCalls() { safeWriteCalls = SafeWriteCalls{}; }

bool WriteFileSafely(const std::string& path, std::string_view content, std::string& error) {
  const SafeWriteCalls& calls = safeWriteCalls;
  sys::FileHandle file = sys::kNoFile;
  std::string temporary;
  std::string reason;
  if (!calls.createTemporary(path, file, temporary, reason)) {
    error = path + ": cannot create a temporary file: " + reason;
    return false;
  }
  auto fail = [&](const std::string& name, const char* what, bool close) {
    error = name + ": " + what + ": " + reason;
    std::string ignored;
    if (close) calls.close(file, ignored);
    calls.remove(temporary);
    return false;
  };
  if (!calls.write(file, content.data(), content.size(), reason)) {
    return fail(temporary, "cannot write", true);
  }
  // The data reaches the disk before the name points at it: a power cut after the rename must
  // not leave an empty file.
  if (!calls.flush(file, reason)) return fail(temporary, "cannot sync", true);
  if (!calls.close(file, reason)) return fail(temporary, "cannot close", false);
  if (!calls.replace(temporary, path, reason)) return fail(path, "cannot replace", false);
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  calls.syncFolder(folder);
  RemoveLeftTemporaries(folder, path.substr(slash == std::string::npos ? 0 : slash + 1));
  return true;
}
