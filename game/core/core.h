#pragma once
// The core's components register themselves with the engine here.
namespace game {
void register_core();
}
