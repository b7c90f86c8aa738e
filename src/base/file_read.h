// Opening a player's or a data file for reading. A name that is not a regular file (a FIFO, a
// device, a folder) is never waited on: it is refused, and named once per run on standard error.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/system.h"

// The file, or null (result and reason say why).
std::FILE* OpenFileToRead(const std::string& path, sys::OpenResult& result, std::string& reason);
std::FILE* OpenFileToRead(const std::string& path);
// True when the file is there, regular and can be opened now.
bool IsFileToRead(const std::string& path);
// Opens the stream on the file when IsFileToRead allows it; else the stream is left failed.
void OpenStreamToRead(std::ifstream& stream, const std::string& path,
                      std::ios::openmode mode = std::ios::in);

struct FileReadNotices {
  std::vector<std::string> refused;  // the files named so far
};

extern FileReadNotices fileReadNotices;

void ResetFileReadNotices();
