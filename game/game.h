#pragma once
// Registration of every component type the game's scenes use.
namespace game {
// Registers the engine's components (physics, interface, animation, audio, render data) and the
// components of every game folder; calling it again changes nothing.
void register_all();
}  // namespace game
