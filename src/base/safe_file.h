// Writing a file so that it is never left half-written: a temporary file in the same folder,
// every write checked, flushed and synced, then renamed over the old file.
#pragma once

#include <string>
#include <string_view>

bool WriteFileSafely(const std::string& path, std::string_view content, std::string& error);
