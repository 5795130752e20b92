#pragma once
// The language and theme components register themselves with the engine here.

namespace game {
void register_locale();
}
