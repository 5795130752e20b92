#include "game/host/host.h"

#include "game/host/adss.h"
#include "game/host/registration.h"

namespace game {
void register_host() {
  register_adss();
  register_registration();
}
}  // namespace game
