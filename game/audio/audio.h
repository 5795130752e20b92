#pragma once
// The audio folder's components register themselves with the engine here.
namespace game {
void register_audio();
}
