/*
 * Steps a counter and puts it at reset on reaching limit; any overshoot is dropped.
 */
#include "base/wrap.h"

void WrapAdd(std::int32_t& value, std::int32_t step, std::int32_t limit, std::int32_t reset) {
  value += step;
  if (value >= limit) value = reset;
}

void WrapSub(std::int32_t& value, std::int32_t step, std::int32_t limit, std::int32_t reset) {
  value -= step;
  if (value <= limit) value = reset;
}
