/*
 * Compares each watched object's visibility with the state recorded by start() or the previous
 * late_update(), and turns the resulting level into the alpha of the Image on the same object.
 */
#include "engine/ui/fader.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/graphics.h"

namespace sc {

void Fader::start() {
  shown_.clear();
  for (const Ref<Object>& o : watch) shown_.push_back(o.get() && o->active_in_hierarchy());
  level_ = 0;
  if (auto* img = object()->get_component<Image>()) img->set_alpha(0);
}

void Fader::late_update() {
  bool changed = false;
  for (size_t i = 0; i < watch.size(); ++i) {
    // A reference to nothing reads as hidden, so losing a visible object also starts a fade.
    const bool now = watch[i].get() && watch[i]->active_in_hierarchy();
    if (i < shown_.size() && shown_[i] != now) changed = true;
    if (i < shown_.size()) shown_[i] = now;
  }
  if (changed) flash();
  else if (level_ > 0) level_ = std::max(0.f, level_ - world().unscaled_delta_time() / std::max(duration, 1e-3f));
  if (auto* img = object()->get_component<Image>()) {
    // Eased, so the fade opens quickly and settles gently.
    img->set_alpha(peak * level_ * level_);
    // Images catch the pointer by default, and this one would block what lies under it.
    img->raycast_target = false;
  }
}

}  // namespace sc
