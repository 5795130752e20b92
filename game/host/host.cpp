/*
 * One call that runs the bridge, registration and web banner registrations in turn.
 */
#include "game/host/host.h"

#include "game/host/adss.h"
#include "game/host/registration.h"
#include "game/host/web_banner.h"

namespace game {
void register_host() {
  register_adss();
  register_registration();
  register_web_banner();
}
}  // namespace game
