/*
 * Hands out and takes back slots in the entity table, reusing the slot freed last first.
 */
#include "engine/base/handle.h"

namespace sc {

Handle EntityTable::add(Entity* e) {
  uint32_t index;
  if (!free_list_.empty()) {
    index = free_list_.back();
    free_list_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[index].entity = e;
  return Handle{index, slots_[index].generation};
}

void EntityTable::remove(Handle h) {
  // A null or stale handle is ignored, so a repeated remove cannot free a slot another entity now
  // holds.
  if (h.index == 0 || h.index >= slots_.size() || slots_[h.index].generation != h.generation) return;
  slots_[h.index].entity = nullptr;
  ++slots_[h.index].generation;
  free_list_.push_back(h.index);
}

}  // namespace sc
