/*
 * Reads the .txt files of one folder into two maps: captions from key=value lines, and stamps from
 * named blocks of pixel rows. LoadArtSources has to run before the two lookups, because a lookup
 * ends the process when its name was not loaded. The files fill the same maps in sorted path
 * order, so when a name occurs twice the later one wins.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "sheets.h"

namespace artgen {

namespace {

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  // A blank string has no first character to start from, and substr throws when given npos as its
  // start.
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

const std::string& ArtSources::Caption(const std::string& key) const {
  const auto it = captions.find(key);
  if (it == captions.end()) {
    std::fprintf(stderr, "assetgen: caption '%s' missing from assets/art\n", key.c_str());
    std::exit(1);
  }
  return it->second;
}

const std::vector<std::string>& ArtSources::StampRows(const std::string& key) const {
  const auto it = stamps.find(key);
  if (it == stamps.end()) {
    std::fprintf(stderr, "assetgen: pixel art '%s' missing from assets/art\n", key.c_str());
    std::exit(1);
  }
  return it->second;
}

// On failure, out keeps whatever was stored before the error.
bool LoadArtSources(const std::string& folder, ArtSources& out, std::string& error) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".txt")
      files.push_back(entry.path());
  if (ec) {
    error = "cannot list " + folder;
    return false;
  }
  // Sorted so that the result never depends on the directory order.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path);
    if (!in) {
      error = "cannot read " + path.string();
      return false;
    }
    std::string line;
    std::string stamp;  // name of the pixel block being read, empty outside one
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::string t = Trim(line);
      if (t.empty()) {
        // A blank line ends the block, so a stamp cannot hold an empty row.
        stamp.clear();
        continue;
      }
      if (t.front() == '[' && t.back() == ']') {
        stamp = t.substr(1, t.size() - 2);
        // A repeated name replaces the earlier rows instead of adding to them.
        out.stamps[stamp].clear();
        continue;
      }
      // Inside a block every line is a row of pixels, even one that starts with '#'.
      if (!stamp.empty()) {
        out.stamps[stamp].push_back(t);
        continue;
      }
      if (t[0] == '#') continue;
      // The first '=' splits the line, so "a = b=c" stores "b=c" under "a".
      const auto eq = line.find('=');
      if (eq == std::string::npos) {
        error = path.string() + ": line without '=': " + line;
        return false;
      }
      out.captions[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
    }
  }
  return true;
}

}  // namespace artgen
