#include "game/hunt/hunt.h"

#include "game/hunt/ui_controller.h"

namespace game {
void register_hunt() {
  register_ui_controller();
}
}  // namespace game
