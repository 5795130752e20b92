#pragma once
// The menu components register themselves with the engine here.

namespace game {
void register_menus();
}
