/*
 * Keeps the backend pointer, which SetCurrent must set before Current dereferences it.
 */
#include "platform/platform.h"

namespace platform {
namespace {
Platform* current = nullptr;
}

SystemInfo systemInfo;

Platform& Current() { return *current; }
void SetCurrent(Platform* backend) { current = backend; }

}  // namespace platform
