#pragma once
// Components created on first use on one hidden root object that survives every scene load.
#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

// Owner of the hidden root object that carries every Singleton component.
class SingletonManager {
 public:
  // The hidden root; a handle, so a test for a live object never touches freed memory.
  static inline sc::Ref<sc::Object> _gameobject;
  // The root object, made (and kept across loads) when it is missing or was destroyed.
  static sc::Object* gameobject() {
    if (!_gameobject.alive()) {
      sc::Object* go = sc::world().create_object("-SingletonManager");
      sc::world().dont_destroy_on_load(go);
      _gameobject = go;
    }
    return _gameobject.get();
  }
};

// A component of which one instance is reached from anywhere through Instance().
template <class T>
class Singleton : public sc::Component {
 public:
  // The last constructed T wins. Kept as a handle to the base: T is not built yet here.
  Singleton() { _instance = this; }

  // The instance, added to the hidden root when none was ever set. The test is the plain null
  // test, not a live-object test; only when the hidden root itself is gone (a new World, which is
  // a new run of the game) does a stale instance count as unset.
  static T* Instance() {
    if (_instance.is_null() || (!_instance.alive() && !SingletonManager::_gameobject.alive()))
      SingletonManager::gameobject()->template add_component<T>();
    return static_cast<T*>(_instance.get());
  }

  // The instance set by the constructor.
  static inline sc::Ref<Singleton<T>> _instance;
};

}  // namespace game
