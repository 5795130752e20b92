#pragma once
// Events: plain subscriber lists. Subscribers are raised in subscription order; a subscriber that
// names an owner is dropped once that owner is gone; raising with no subscriber does nothing.
#include <functional>
#include <vector>

#include "engine/base/handle.h"

namespace sc {

template <class... Args>
class Event {
 public:
  using Token = unsigned;
  // Adds a subscriber; `owner`, when given, is tested for life before each call.
  Token subscribe(std::function<void(Args...)> fn, const Entity* owner = nullptr) {
    subs_.push_back({++next_, owner ? owner->handle() : Handle{}, owner != nullptr, std::move(fn)});
    return next_;
  }
  // Removes the subscriber with that token.
  void unsubscribe(Token t) {
    std::erase_if(subs_, [t](const Sub& s) { return s.token == t; });
  }
  // Calls every subscriber present when raising starts.
  void raise(Args... args) {
    auto snapshot = subs_;
    for (auto& s : snapshot) {
      if (s.owned && !EntityTable::get(s.owner)) continue;
      bool still = false;
      for (auto& cur : subs_) still |= cur.token == s.token;
      if (still) s.fn(args...);
    }
  }
  size_t size() const { return subs_.size(); }
  void clear() { subs_.clear(); }

 private:
  struct Sub {
    Token token;
    Handle owner;
    bool owned;
    std::function<void(Args...)> fn;
  };
  std::vector<Sub> subs_;
  Token next_ = 0;
};

}  // namespace sc
