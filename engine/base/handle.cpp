#include "engine/base/handle.h"

namespace sc {

std::vector<EntityTable::Slot>& EntityTable::slots() {
  static std::vector<Slot> s(1);  // slot 0 stays empty
  return s;
}

std::vector<uint32_t>& EntityTable::free_list() {
  static std::vector<uint32_t> f;
  return f;
}

Handle EntityTable::add(Entity* e) {
  auto& s = slots();
  uint32_t index;
  if (!free_list().empty()) {
    index = free_list().back();
    free_list().pop_back();
  } else {
    index = static_cast<uint32_t>(s.size());
    s.emplace_back();
  }
  s[index].entity = e;
  return Handle{index, s[index].generation};
}

void EntityTable::remove(Handle h) {
  auto& s = slots();
  if (h.index == 0 || h.index >= s.size() || s[h.index].generation != h.generation) return;
  s[h.index].entity = nullptr;
  ++s[h.index].generation;
  free_list().push_back(h.index);
}

}  // namespace sc
