#pragma once
// Static helpers: persistent objects made on demand, recursive child lookup by name, and the
// saved records of bought cars and of the highest open level.
#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

class MyHelper {
 public:
  // Makes a kept object named after T's registered name carrying a T, unless a T is loaded.
  template <class T>
  static void Create() {
    if (sc::world().find_component<T>()) return;
    sc::Object* go = sc::world().create_object(sc::type_of<T>().name);
    go->add_component<T>();
    sc::world().dont_destroy_on_load(go);
  }

  // Depth-first: a direct child (or child path) first, then each child's subtree in child order.
  static sc::Transform* FindChild(sc::Transform* trans, const std::string& goName);

  // The T on the child found by FindChild; null when no child or no T.
  template <class T>
  static T* FindChild(sc::Transform* trans, const std::string& childName) {
    sc::Transform* t = FindChild(trans, childName);
    return t ? t->object()->get_component<T>() : nullptr;
  }

  // Whether "NewCar" + index was saved non-zero.
  static bool GetBuyCar(int carIndex);
  // Saves "NewCar" + index = 1.
  static void SetBuyCar(int carIndex);
  // Saved "NewLevel", 0 when absent; 11 means every level is open.
  static int GetLevel();
  // Raises "NewLevel" to `level` (11 for anything above 10); it never goes down.
  static void SetLevel(int level);
};

}  // namespace game
