/*
 * Builds the display name of a system and the path of a lock file from the arguments alone, with
 * no system calls and no shared state, so the same input gives the same text.
 */
#include "base/system_names.h"

#include <algorithm>

namespace sys {

std::string UnixName(const std::string& sysname, const std::string& release) {
  std::string number = release;
  // Cuts at the first character that is neither digit nor dot; a release made only of those stays
  // whole.
  const std::size_t end = number.find_first_not_of("0123456789.");
  if (end != std::string::npos) number.resize(end);
  return sysname + " " + number;
}

std::string WindowsName(bool ntFamily, std::uint32_t major, std::uint32_t minor,
                        std::uint32_t build, const std::string& servicePack) {
  // Stays empty when no rule below matches; the NT branch then shows the version number instead.
  const char* variant = "";
  if (!ntFamily) {
    if (minor == 0 && build == 950) variant = "95";
    if (minor == 0 && build == 1111) variant = "95 OSR2";
    if (minor == 0 && build == 1212) variant = "95 OSR2.5";
    if (minor == 10 && build == 1998) variant = "98";
    if (minor == 10 && build == 2222) variant = "98SE";
    if (minor == 90) variant = "Me";
    return std::string("Windows ") + variant;
  }
  if (major == 3) variant = "NT 3.51";
  if (major == 4) variant = "NT 4.0";
  if (major == 5 && minor == 0) variant = "2000";
  if (major == 5 && minor == 1) variant = build == 2600 ? "XP" : ".NET";
  if (major == 5 && minor == 2) variant = "2003 Server";
  if (major == 6 && minor == 0) variant = "Vista";
  if (major == 6 && minor == 1) variant = "7";
  if (major == 6 && minor == 2) variant = "8";
  if (major == 6 && minor == 3) variant = "8.1";
  // Windows 11 still reports major version 10, so only the build number tells the two apart.
  if (major == 10) variant = build >= 22000 ? "11" : "10";
  std::string name = "Windows ";
  if (variant[0] != '\0') {
    name += variant;
  } else {
    // Version 6.4, for example, matches no rule above and gives "Windows 6.4".
    name += std::to_string(major) + "." + std::to_string(minor);
  }
  // A later system has no service packs: no trailing space for an empty text.
  if (major <= 5 || !servicePack.empty()) name += " " + servicePack;
  return name;
}

std::string LockFilePath(const std::string& name, const std::string& runtimeFolder,
                         std::uint32_t userId) {
  std::string file = name;
  // A '/' in the name would point into another folder: "a/b" becomes "a_b".
  std::replace(file.begin(), file.end(), '/', '_');
  if (!runtimeFolder.empty()) return runtimeFolder + "/" + file + ".lock";
  return "/tmp/" + file + "-" + std::to_string(userId) + ".lock";
}

}  // namespace sys
