/*
 * Finds objects by name in a transform's subtree and keeps car purchases and the highest open
 * level in the saved preferences.
 */
#include "game/core/my_helper.h"

#include "engine/store/prefs.h"

namespace game {

sc::Transform* MyHelper::FindChild(sc::Transform* trans, const std::string& goName) {
  if (!trans) return nullptr;
  sc::Object* self = trans->object();
  if (sc::Object* direct = self->find_child(goName)) return &direct->transform;
  for (const auto& child : self->children())
    if (sc::Transform* hit = FindChild(&child->transform, goName)) return hit;
  return nullptr;
}

bool MyHelper::GetBuyCar(int carIndex) { return sc::prefs::get_int("NewCar" + std::to_string(carIndex), 0) != 0; }

void MyHelper::SetBuyCar(int carIndex) { sc::prefs::set_int("NewCar" + std::to_string(carIndex), 1); }

int MyHelper::GetLevel() { return sc::prefs::get_int("NewLevel", 0); }

void MyHelper::SetLevel(int level) {
  int stored = GetLevel();
  // Anything above 10 is stored as 11 without comparing it with the saved value. With 4 saved, 3
  // changes nothing and 7 writes 7.
  if (level > 10)
    sc::prefs::set_int("NewLevel", 11);
  else if (level > stored)
    sc::prefs::set_int("NewLevel", level);
}

}  // namespace game
