#pragma once
// Handles: an index and a generation into one process-wide table of live entities. Anything that
// may outlive what it points at holds a handle, so a test for a live entity never touches freed
// memory and work queued for a destroyed entity is simply dropped.
#include <cstdint>
#include <vector>

namespace sc {

class Entity;

struct Handle {
  uint32_t index = 0;  // 0 is never a live slot
  uint32_t generation = 0;
  bool is_null() const { return index == 0; }
  friend bool operator==(Handle, Handle) = default;
};

struct EntitySlot {
  Entity* entity = nullptr;
  uint32_t generation = 1;
};

// The table of live entities. Slots are reused with a new generation, so a stale handle never
// resolves to the entity that took its slot.
class EntityTable {
 public:
  static Handle add(Entity* e);
  static void remove(Handle h);
  static Entity* get(Handle h) {
    if (h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.entity : nullptr;
  }

 private:
  using Slot = EntitySlot;
  static inline std::vector<Slot> slots_ = std::vector<Slot>(1);  // slot 0 stays empty
  static inline std::vector<uint32_t> free_list_;
};

// Base of everything a handle can name (objects and components).
class Entity {
 public:
  Entity() : handle_(EntityTable::add(this)) {}
  virtual ~Entity() { EntityTable::remove(handle_); }
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  Handle handle() const { return handle_; }

 private:
  Handle handle_;
};

// A reference by handle. `get()` is null once the target is gone; `is_null()` tells whether it was
// ever set, which is not the same as the target being alive.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : h_(p ? static_cast<const Entity*>(p)->handle() : Handle{}) {}
  Ref& operator=(T* p) {
    h_ = p ? static_cast<const Entity*>(p)->handle() : Handle{};
    return *this;
  }
  T* get() const { return static_cast<T*>(EntityTable::get(h_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  bool is_null() const { return h_.is_null(); }
  Handle handle() const { return h_; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.h_ == b.h_; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  Handle h_;
};

}  // namespace sc
