// The rules behind a few of the system's answers, as plain text functions: the system files call
// them with what the system reported, and the tests of every system check them with tables.
#pragma once

#include <cstdint>
#include <string>

namespace sys {

// "Linux" and "6.1.0-18-amd64" give "Linux 6.1.0".
std::string UnixName(const std::string& sysname, const std::string& release);
// The Windows version as the options screen shows it: the old versions by their names, followed
// in the NT family by " " and the service pack text; later ones by their marketing number.
std::string WindowsName(bool ntFamily, std::uint32_t major, std::uint32_t minor,
                        std::uint32_t build, const std::string& servicePack);
// Where the single-instance lock file goes: the player's runtime folder when set, else a name of
// the player's own in the shared temporary folder, so another user's lock never stands in the way.
std::string LockFilePath(const std::string& name, const std::string& runtimeFolder,
                         std::uint32_t userId);

}  // namespace sys
