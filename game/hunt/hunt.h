#pragma once
// The hunt's component types.
namespace game {
// Registers every hunt component under its scene name.
void register_hunt();
}  // namespace game
