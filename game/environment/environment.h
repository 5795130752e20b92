#pragma once
// Environment and effects: day and night, weather, lights and the small scene decorations.
namespace game {
// Registers every environment component under its scene name.
void register_environment();
}  // namespace game
