// The game's components register themselves with the engine here.
namespace game {
void register_all() {}
}  // namespace game
