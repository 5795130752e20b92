// Scene loads of the world: by name or build index, at once or step by step, and the switch at
// the end of the frame.
#include "engine/core/world.h"

#include <algorithm>
#include <filesystem>

#include "engine/base/log.h"

namespace sc {

// Only records the name; switch_scenes loads it at the end of the frame, so a second call in the
// same frame replaces the first.
bool World::load_scene(const std::string& name) {
  if (std::find(build_list_.begin(), build_list_.end(), name) == build_list_.end()) {
    log::error("the scene \"" + name + "\" is not in the build list");
    return false;
  }
  pending_load_ = name;
  return true;
}

bool World::load_scene(int build_index) {
  if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
    log::error("no scene has the build index " + std::to_string(build_index));
    return false;
  }
  pending_load_ = build_list_[build_index];
  return true;
}

// A name outside the build list gives back an operation already marked failed and done, never
// null, and leaves a load already under way untouched.
std::shared_ptr<SceneLoad> World::load_scene_async(const std::string& name) {
  auto op = std::make_shared<SceneLoad>();
  op->name_ = name;
  if (std::find(build_list_.begin(), build_list_.end(), name) == build_list_.end()) {
    log::error("the scene \"" + name + "\" is not in the build list");
    op->failed_ = op->done_ = true;
    return op;
  }
  // Callers may still hold the old operation, so it is marked finished here; otherwise they would
  // wait on it forever. Clearing async_begun_ makes async_step begin again with the new name.
  if (async_) async_->failed_ = async_->done_ = true;  // a newer load replaces it
  async_ = op;
  async_begun_ = false;
  return op;
}

// Does not check the build list, so other scene files can be loaded too. The extra scope is
// emptied before switch_to, which destroys the roots outside scenes_[0].
bool World::load_scene_now(const std::string& name) {
  builder_.set_extra_scope(all_roots());
  BuiltScene b = builder_.build_file(name);
  builder_.set_extra_scope({});
  return switch_to(std::move(b), name);
}

// A failed build returns before anything is destroyed, so the current scene keeps running. On
// success the old scenes go first, last loaded first, down to scenes_[0].
bool World::switch_to(BuiltScene built, const std::string& name) {
  if (!built.ok()) {
    last_errors_ = built.errors;
    log::error("the scene \"" + name + "\" was not loaded:");
    for (auto& e : built.errors) log::error("  " + e);
    return false;
  }
  // Everything not kept across loads goes, with its hooks.
  while (scenes_.size() > 1) {
    Scene* s = scenes_.back().get();
    // The roots are copied out so that the walk does not depend on s->roots while objects are
    // being destroyed.
    std::vector<Object*> roots;
    for (auto& r : s->roots) roots.push_back(r.get());
    for (Object* r : roots) destroy_now(r);
    scenes_.pop_back();
  }
  // Handles of destroyed components now resolve to null; they are dropped from the hook lists
  // before the new scene's objects are activated.
  auto dead = [](Handle h) { return EntityTable::get(h) == nullptr; };
  std::erase_if(updates_, dead);
  std::erase_if(late_updates_, dead);
  std::erase_if(fixed_updates_, dead);

  Scene* s = built.scene.get();
  auto it = std::find(build_list_.begin(), build_list_.end(), name);
  s->build_index = it == build_list_.end() ? -1 : static_cast<int>(it - build_list_.begin());
  s->running = true;
  scenes_.push_back(std::move(built.scene));
  // Activation runs hooks, and a hook may destroy another root. Handles are looked up again at
  // each turn, so a root that is gone is skipped.
  std::vector<Handle> roots;
  for (auto& r : s->roots) roots.push_back(r->handle());
  for (Handle h : roots)
    if (auto* o = static_cast<Object*>(EntityTable::get(h))) activate_subtree(o);
  return true;
}

// The plain request comes first because switch_scenes lets it win over an asynchronous load.
std::string World::loading_scene_name() const {
  if (!pending_load_.empty()) return pending_load_;
  if (async_ && !async_->done_) return async_->name_;
  return {};
}

// Each call does one stage and returns: begin, one or more build steps, then finish and switch.
void World::async_step() {
  if (!async_) return;
  SceneLoad& op = *async_;
  if (op.done_) {
    async_.reset();
    return;
  }
  if (op.ready_) {
    async_builder_.set_extra_scope(all_roots());
    BuiltScene b = async_builder_.finish();
    async_builder_.set_extra_scope({});
    bool ok = switch_to(std::move(b), op.name_);
    op.failed_ = !ok;
    op.progress_ = ok ? 1.f : op.progress_;
    op.done_ = true;
    async_.reset();
    return;
  }
  if (!async_begun_) {
    async_begun_ = true;
    if (!async_builder_.begin(op.name_)) {
      BuiltScene b = async_builder_.finish();
      switch_to(std::move(b), op.name_);  // reports the errors
      op.failed_ = op.done_ = true;
      async_.reset();
      return;
    }
    op.progress_ = 0.1f;
    return;
  }
  // The roots are built in about eight steps, one step a frame.
  size_t budget = std::max<size_t>(1, async_builder_.object_estimate() / 8 + 1);
  // An estimate of 80 objects gives a budget of 80 / 8 + 1 = 11; an estimate of 0 still gives 1,
  // so the load moves on.
  bool all = async_builder_.step(budget);
  // Building fills the range from 0.1 to 0.9: half built reads 0.1 + 0.8 * 0.5 = 0.5.
  op.progress_ = 0.1f + 0.8f * async_builder_.built_fraction();
  if (all) {
    op.progress_ = 0.9f;
    op.ready_ = true;
  }
}

void World::switch_scenes() {
  if (!pending_load_.empty()) {
    std::string name;
    // The request is cleared before loading, so a load_scene call made by a hook during the switch
    // stays pending for the next frame.
    name.swap(pending_load_);
    if (async_) {
      async_->failed_ = async_->done_ = true;
      async_.reset();
    }
    load_scene_now(name);
    return;
  }
  async_step();
}

}  // namespace sc
