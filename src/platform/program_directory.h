// The folder of the running program file, with a trailing '/', for both backends.
#pragma once

#include <string>

namespace platform {

std::string ExecutableDirectory();

}  // namespace platform
