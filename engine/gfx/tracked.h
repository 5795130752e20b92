#pragma once
// Every live instance of a render component in making order, so a renderer walks a short list
// instead of every object of every scene.
#include <algorithm>
#include <vector>

namespace sc {

template <class T>
class Tracked {
 public:
  // Every instance that exists, running or not, oldest first.
  static std::vector<T*> instances() {
    std::vector<T*> out;
    out.reserve(list().size());
    for (Tracked* t : list()) out.push_back(static_cast<T*>(t));
    return out;
  }

 protected:
  // The list holds the base: while this runs the T around it is not made yet.
  Tracked() { list().push_back(this); }
  ~Tracked() { std::erase(list(), this); }
  Tracked(const Tracked&) = delete;

 private:
  static std::vector<Tracked*>& list() {
    static std::vector<Tracked*> l;
    return l;
  }
};

}  // namespace sc
