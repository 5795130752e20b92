#pragma once
// The host folder's components register themselves with the engine here.
namespace game {
void register_host();
}
