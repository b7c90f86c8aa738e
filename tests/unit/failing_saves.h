// Saves that fail at their first step while one of these lives, as on a folder that cannot be
// written (the temporary file's name is new every time, so nothing placed in the folder can make
// the writer fail, which is the point).
#pragma once

#include "base/safe_file.h"

class FailingSaves {
 public:
  FailingSaves() {
    safeWriteCalls.createTemporary = [](const std::string&, sys::FileHandle&, std::string&,
                                        std::string& reason) {
      reason = "Permission denied";
      return false;
    };
  }
  ~FailingSaves() { ResetSafeWriteCalls(); }
  FailingSaves(const FailingSaves&) = delete;
  FailingSaves& operator=(const FailingSaves&) = delete;
};
