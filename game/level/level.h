#pragma once
// Level play's component types.
namespace game {
// Registers every level-play component under its scene name.
void register_level();
}  // namespace game
