// Writing a file so that it is never left half-written: a new temporary file of a name no one
// can guess, in the same folder, every write checked, flushed to the disk, then renamed over the
// old file.
#pragma once

#include <string>
#include <string_view>

#include "base/system.h"

bool WriteFileSafely(const std::string& path, std::string_view content, std::string& error);

// The system calls the writer makes, in the order it makes them; the tests put their own in
// front of them to see the order, or to make one fail.
struct SafeWriteCalls {
  bool (*createTemporary)(const std::string& path, sys::FileHandle& file, std::string& temporary,
                          std::string& reason) = sys::CreateTemporaryFile;
  bool (*write)(sys::FileHandle file, const char* data, std::size_t size,
                std::string& reason) = sys::WriteAll;
  bool (*flush)(sys::FileHandle file, std::string& reason) = sys::FlushFile;
  bool (*close)(sys::FileHandle file, std::string& reason) = sys::CloseFile;
  bool (*replace)(const std::string& from, const std::string& to,
                  std::string& reason) = sys::RenameOver;
  void (*remove)(const std::string& path) = sys::RemoveFile;
  void (*syncFolder)(const std::string& folder) = sys::SyncFolder;
};

extern SafeWriteCalls safeWriteCalls;

void ResetSafeWriteCalls();
