/*
 * Replaces a file's content by way of a temporary file, going through a table of function pointers
 * in a fixed order: create, write, flush, close, replace, sync the folder. The old file stays in
 * place until the replace step, and a failure after creation removes the temporary file and fills
 * error.
 */
#include "base/safe_file.h"

SafeWriteCalls safeWriteCalls;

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
  // close is false once the close call has been made, even if it failed: the handle must not be
  // closed twice.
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
  // The slash is kept, so "/block.ini" gives "/" and not an empty name.
  calls.syncFolder(slash == std::string::npos ? "." : path.substr(0, slash + 1));
  return true;
}
