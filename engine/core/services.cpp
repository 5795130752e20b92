#include "engine/core/services.h"

namespace sc {
Services& services() {
  static Services s;
  return s;
}
}  // namespace sc
