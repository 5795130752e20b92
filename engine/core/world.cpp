/*
 * Owns the scenes and objects of the single running world and drives them frame by frame: starts,
 * fixed steps, updates, delayed calls, routines, late updates, then the removal of destroyed
 * objects and scene switches. Changes to a component or object go through refresh, which compares
 * flags, runs the matching hooks and queues starts. Hooks may create, hide or destroy things, so
 * the working lists hold handles that are looked up again right before use, and destroy merely
 * marks an object until the end of the frame.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <cassert>
#include <filesystem>

#include "engine/base/log.h"

namespace sc {

namespace {
World* g_world = nullptr;
constexpr double kEps = 1e-9;
}  // namespace

World& world() {
  assert(g_world && "no world exists");
  return *g_world;
}
bool has_world() { return g_world != nullptr; }

World::World(WorldConfig config) : config_(std::move(config)), builder_(config_.content_dir), rng_(config_.seed) {
  assert(!g_world && "only one world at a time");
  g_world = this;
  // Order matters: the front scene is the persistent one that dont_destroy_on_load moves objects
  // into, and the back one is what active_scene returns.
  auto kept = std::make_unique<Scene>();
  kept->name = "DontDestroyOnLoad";
  kept->persistent = true;
  kept->running = true;
  scenes_.push_back(std::move(kept));
  auto untitled = std::make_unique<Scene>();
  untitled->name = "";
  untitled->running = true;
  scenes_.push_back(std::move(untitled));
  if (!config_.content_dir.empty() && std::filesystem::exists(config_.content_dir + "/scenes/build.json")) {
    std::string err;
    build_list_ = read_build_list(config_.content_dir, &err);
    if (!err.empty()) log::error(err);
  }
}

World::~World() {
  // Every object goes, with its hooks, so that modules release what they hold.
  for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
    std::vector<Object*> roots;
    for (auto& r : (*it)->roots) roots.push_back(r.get());
    for (Object* r : roots) destroy_now(r);
  }
  for (auto& r : routines_)
    if (r.h) r.h.destroy();
  routines_.clear();
  scenes_.clear();
  // Cleared last, as the hooks run above may still call world().
  g_world = nullptr;
}

Scene* World::active_scene() const { return scenes_.back().get(); }

const std::string& World::active_scene_name() const { return active_scene()->name; }
long long World::active_scene_frames() const { return active_scene()->frames_run; }
int World::active_scene_build_index() const { return active_scene()->build_index; }

// ---------------------------------------------------------------- lifecycle

namespace {
// Up to 16 handles in place, more on the heap.
class HandleList {
 public:
  explicit HandleList(size_t n) {
    if (n > kInline) more_.reserve(n);
  }
  void push(Handle h) {
    // No more than the n given at construction may be pushed: a 17th handle after a small n would
    // go to more_, and begin() would then hide the first 16.
    if (more_.capacity() == 0 && n_ < kInline) local_[n_++] = h;
    else more_.push_back(h);
  }
  const Handle* begin() const { return more_.capacity() ? more_.data() : local_; }
  const Handle* end() const { return more_.capacity() ? more_.data() + more_.size() : local_ + n_; }

 private:
  static constexpr size_t kInline = 16;
  Handle local_[kInline];
  size_t n_ = 0;
  std::vector<Handle> more_;
};
}  // namespace

// Brings a component in line with its flags and its object's state. It acts on differences, so
// calling it again without a change does nothing: awake runs once, on_enable and on_disable
// alternate.
void World::refresh(Component* c) {
  Object* o = c->object_;
  auto object_on = [o] { return o->active_in_hierarchy_ && !o->pending_destroy_ && o->live(); };
  if (object_on() && !c->awoken_) {
    // Set before awake(), which may enable, disable or hide something and so come back here.
    c->awoken_ = true;
    const TypeInfo& t = *c->type_;
    // Hook lists are joined once, here; a disabled component keeps its place and run_hook_list
    // passes over it.
    if (t.has_update) updates_.push_back(c->handle());
    if (t.has_late_update) late_updates_.push_back(c->handle());
    if (t.has_fixed_update) fixed_updates_.push_back(c->handle());
    c->awake();
  }
  bool should = c->awoken_ && object_on() && c->enabled_;
  if (should && !c->running_) {
    c->running_ = true;
    // start() runs once in a lifetime, so switching off and on before it has run must not queue it
    // twice.
    if (!c->started_ && !c->queued_start_) {
      c->queued_start_ = true;
      starts_.push_back(c->handle());
    }
    c->on_enable();
  } else if (!should && c->running_) {
    c->running_ = false;
    c->on_disable();
  }
}

void World::refresh(Object* o) {
  bool parent_on = o->parent_ ? o->parent_->active_in_hierarchy_ : o->live();
  bool now = parent_on && o->active_ && o->live();
  bool was = o->active_in_hierarchy_;
  // An unchanged state ends the walk, so the subtree below is visited only on a real change;
  // switching an object under a hidden parent does nothing yet.
  if (now == was) return;
  o->active_in_hierarchy_ = now;
  Handle self = o->handle();
  // The handles are taken first (a component's on_enable may add or remove others), kept on the
  // stack when there are few: objects are shown and hidden all through play, and a frame should
  // not allocate for it.
  HandleList comps(o->components_.size());
  for (auto& c : o->components_) comps.push(c->handle());
  for (Handle h : comps) {
    auto* c = static_cast<Component*>(EntityTable::get(h));
    if (!c) continue;
    if (!now) stop_routines(c, true);
    refresh(c);
  }
  // A hook may have freed this object; nothing of it may be read then.
  if (!EntityTable::get(self)) return;
  HandleList kids(o->children_.size());
  for (auto& ch : o->children_) kids.push(ch->handle());
  for (Handle h : kids)
    if (auto* ch = static_cast<Object*>(EntityTable::get(h)); ch && ch->parent_ == o) refresh(ch);
}

void World::on_added(Component* c) { refresh(c); }
void World::on_enabled_changed(Component* c) { refresh(c); }
void World::on_active_changed(Object* o) { refresh(o); }
void World::activate_subtree(Object* o) { refresh(o); }

void World::run_starts() {
  if (starts_.empty()) return;
  std::vector<Handle> due;
  // Starts queued by a start() go into the emptied list and wait for the next run_starts.
  due.swap(starts_);
  for (Handle h : due) {
    auto* c = static_cast<Component*>(EntityTable::get(h));
    if (!c) continue;
    c->queued_start_ = false;
    if (c->started_ || c->object_->pending_destroy_) continue;
    if (!c->running_) continue;  // queued again when it is next enabled
    c->started_ = true;
    c->start();
  }
}

void World::run_hook_list(std::vector<Handle>& list, void (Component::*hook)()) {
  // The count is fixed up front, so a component awoken during the pass waits for the next one.
  // Indexing is needed because awaking appends to the list and may reallocate it.
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    auto* c = static_cast<Component*>(EntityTable::get(list[i]));
    if (c && c->running_ && c->started_ && !c->object_->pending_destroy_) (c->*hook)();
  }
}

// ---------------------------------------------------------------- objects

Object* World::create_object(const std::string& name, Object* parent) {
  auto obj = std::make_unique<Object>(name);
  Object* raw = obj.get();
  if (parent) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    parent->children_.push_back(std::move(obj));
  } else {
    raw->scene_ = active_scene();
    active_scene()->roots.push_back(std::move(obj));
  }
  refresh(raw);
  return raw;
}

Object* World::instantiate(const std::string& prefab, const Vec3& pos, const Quat& rot, Object* parent) {
  std::vector<std::string> errors;
  // The builder holds raw root pointers just for this build; the scope is cleared straight after,
  // before they can go stale.
  builder_.set_extra_scope(all_roots());
  auto obj = builder_.build_prefab(prefab, &errors);
  builder_.set_extra_scope({});
  if (!obj) {
    for (auto& e : errors) log::error(e);
    return nullptr;
  }
  Object* raw = obj.get();
  if (parent) {
    raw->parent_ = parent;
    raw->set_scene_recursive(parent->scene_);
    parent->children_.push_back(std::move(obj));
  } else {
    raw->set_scene_recursive(active_scene());
    active_scene()->roots.push_back(std::move(obj));
  }
  // Placed after linking and before refresh, so awake and on_enable already see the final position
  // and parent.
  raw->transform.set_position_rotation(pos, rot);
  refresh(raw);
  return raw;
}

void World::mark_for_destruction(Object* o) {
  o->pending_destroy_ = true;
  for (auto& c : o->children_) mark_for_destruction(c.get());
}

void World::destroy(Object* obj) {
  if (!obj || obj->pending_destroy_) return;
  mark_for_destruction(obj);
  destroy_pending_ = true;
}

void World::forget(Component* c) {
  cancel(c, {});
  stop_routines(c);
}

void World::destroy_now(Object* o) {
  // Hooks first, parents before children, then the memory.
  std::function<void(Object*)> hooks = [&](Object* x) {
    x->pending_destroy_ = true;
    for (auto& c : x->components_) {
      if (c->running_) {
        c->running_ = false;
        c->on_disable();
      }
      if (c->awoken_) c->on_destroy();
      // Done after the hooks, so that delayed calls they schedule on this component are dropped
      // too.
      forget(c.get());
    }
    for (size_t i = 0; i < x->children_.size(); ++i) hooks(x->children_[i].get());
  };
  hooks(o);
  std::vector<std::unique_ptr<Object>>& owner = o->parent_ ? o->parent_->children_ : o->scene_->roots;
  for (auto it = owner.begin(); it != owner.end(); ++it)
    if (it->get() == o) {
      // Moved out first, so the owner list is already consistent when the object's destructor runs
      // at the end of this block.
      std::unique_ptr<Object> dead = std::move(*it);
      owner.erase(it);
      break;
    }
}

void World::remove_destroyed() {
  if (!destroy_pending_) return;
  // Cleared before the hooks run, so a destroy() from one of them is picked up next frame.
  destroy_pending_ = false;
  // Collect the topmost marked objects, then remove them.
  doomed_.clear();
  for (auto& s : scenes_)
    for (auto& r : s->roots) collect_doomed(r.get());
  for (Handle h : doomed_)
    if (auto* o = static_cast<Object*>(EntityTable::get(h))) destroy_now(o);
  auto dead = [](Handle h) { return EntityTable::get(h) == nullptr; };
  std::erase_if(updates_, dead);
  std::erase_if(late_updates_, dead);
  std::erase_if(fixed_updates_, dead);
}

void World::collect_doomed(Object* o) {
  if (o->pending_destroy_) {
    doomed_.push_back(o->handle());
    return;
  }
  for (auto& c : o->children_) collect_doomed(c.get());
}

void World::dont_destroy_on_load(Object* obj) {
  if (!obj) return;
  while (obj->parent_) obj = obj->parent_;
  Scene* from = obj->scene_;
  Scene* kept = scenes_.front().get();
  if (from == kept || !from) return;
  for (auto it = from->roots.begin(); it != from->roots.end(); ++it)
    if (it->get() == obj) {
      kept->roots.push_back(std::move(*it));
      from->roots.erase(it);
      break;
    }
  obj->set_scene_recursive(kept);
}

std::vector<Object*> World::all_roots() const {
  std::vector<Object*> out;
  all_roots(out);
  return out;
}

void World::all_roots(std::vector<Object*>& out) const {
  out.clear();
  for (auto& s : scenes_)
    for (auto& r : s->roots) out.push_back(r.get());
}

// The first active object of the subtree (depth first) that `match` accepts; hidden subtrees
// are skipped whole. Plain recursion: these run every frame and must not allocate.
template <class Match>
Object* World::first_active(Object* o, const Match& match) {
  if (!o->active_in_hierarchy_ || o->pending_destroy_) return nullptr;
  if (match(o)) return o;
  for (auto& c : o->children_)
    if (Object* hit = first_active(c.get(), match)) return hit;
  return nullptr;
}

Object* World::find(std::string_view name) const {
  auto named = [name](const Object* o) { return o->name == name; };
  // Scenes are searched front to back, so a persistent object wins over one of the same name in
  // the active scene.
  for (auto& s : scenes_)
    for (auto& r : s->roots)
      if (Object* hit = first_active(r.get(), named)) return hit;
  return nullptr;
}

std::vector<Object*> World::find_all_with_tag(std::string_view tag) const {
  std::vector<Object*> out;
  auto collect = [&](const Object* o) {
    if (o->tag == tag) out.push_back(const_cast<Object*>(o));
    return false;  // go on through everything
  };
  for (auto& s : scenes_)
    for (auto& r : s->roots) first_active(r.get(), collect);
  return out;
}

Object* World::find_with_tag(std::string_view tag) const {
  auto tagged = [tag](const Object* o) { return o->tag == tag; };
  for (auto& s : scenes_)
    for (auto& r : s->roots)
      if (Object* hit = first_active(r.get(), tagged)) return hit;
  return nullptr;
}

Object* World::find_path(std::string_view path) const { return find_by_path(all_roots(), path); }

// ---------------------------------------------------------------- delayed calls

void World::schedule(Component* c, std::function<void()> fn, float delay, float period, std::string name) {
  // A negative delay counts as 0, and a negative period means the call runs once. The frame number
  // keeps a call from running in the frame that made it: with delay 0, one made in frame 10 runs
  // in frame 11 at the earliest.
  delayed_.push_back({c->handle(), std::move(fn), time_ + std::max(0.f, delay), period, std::move(name),
                      ++delayed_seq_, frame_});
}

void World::cancel(Component* c, const std::string& name) {
  Handle h = c->handle();
  std::erase_if(delayed_, [&](const Delayed& d) { return d.owner == h && (name.empty() || d.name == name); });
}

bool World::invoking(const Component* c, const std::string& name) const {
  Handle h = c->handle();
  return std::any_of(delayed_.begin(), delayed_.end(),
                     [&](const Delayed& d) { return d.owner == h && (name.empty() || d.name == name); });
}

void World::run_delayed() {
  std::vector<std::pair<double, uint64_t>>& due = due_;  // kept: most frames have calls due
  due.clear();
  for (auto& d : delayed_)
    if (d.made_in_frame < frame_ && d.due <= time_ + kEps) due.push_back({d.due, d.seq});
  // Pairs sort by due time, then by seq, so calls due together run in the order they were
  // scheduled.
  std::sort(due.begin(), due.end());
  for (const auto& entry : due) {
    const uint64_t seq = entry.second;
    auto it = std::find_if(delayed_.begin(), delayed_.end(), [seq](const Delayed& d) { return d.seq == seq; });
    if (it == delayed_.end()) continue;  // cancelled by an earlier call
    auto* c = static_cast<Component*>(EntityTable::get(it->owner));
    if (!c || c->object_->pending_destroy_) {
      delayed_.erase(it);
      continue;
    }
    // The function leaves the entry before it runs, since it may cancel itself and destroy the
    // stored one. A repeating call needs a copy for its next turn.
    std::function<void()> fn = it->period >= 0 ? it->fn : std::move(it->fn);
    if (it->period >= 0) {
      // Counted from the old due time, not from now, so lateness does not add up: period 0.5, due
      // at 1.0 and run at 1.02, is next due at 1.5. The minimum step keeps a period of 0 moving
      // forward.
      it->due += std::max(it->period, 1e-4f);
      it->made_in_frame = frame_;
    } else {
      delayed_.erase(it);
    }
    fn();
  }
}

// ---------------------------------------------------------------- routines

void World::arm_wait(RoutineEntry& r) {
  RoutineWait& w = r.h.promise().wait;
  // Holds the routine back until a later frame, whatever it waits for.
  w.after_frame = frame_;
  if (w.kind == RoutineWait::Kind::Seconds) w.due = time_ + w.seconds;
}

bool World::routine_ready(RoutineEntry& r) {
  RoutineWait& w = r.h.promise().wait;
  if (w.after_frame >= frame_) return false;
  switch (w.kind) {
    case RoutineWait::Kind::Seconds: return w.due <= time_ + kEps;
    case RoutineWait::Kind::Until: return !w.predicate || w.predicate();
    default: return true;
  }
}

void World::start_routine(Component* c, Routine r, RoutineEnd end) {
  auto h = r.release();
  if (!h) return;
  // A hidden object starts no routine that its hiding would end.
  if (c->object_->pending_destroy_ || (end == RoutineEnd::kWhenHidden && !c->object_->active_in_hierarchy_)) {
    h.destroy();
    return;
  }
  // The part up to the first wait runs now, before this call returns.
  h.resume();
  if (h.done()) {
    h.destroy();
    return;
  }
  routines_.push_back({c->handle(), h, end});
  arm_wait(routines_.back());
}

void World::stop_routines(Component* c, bool hidden_only) {
  Handle owner = c->handle();
  for (auto& r : routines_)
    if (r.owner == owner && r.h && (!hidden_only || r.end == RoutineEnd::kWhenHidden)) {
      // A coroutine can't be destroyed while its body is running, so run_routines does it after
      // the resume returns.
      if (r.h == running_routine_) {
        killed_running_ = true;  // destroyed once it yields
      } else {
        r.h.destroy();
        // Entries are emptied, not erased, because run_routines may be walking the list by index.
        r.h = {};
      }
    }
}

void World::run_routines() {
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!routines_[i].h) continue;
    auto* c = static_cast<Component*>(EntityTable::get(routines_[i].owner));
    const bool ended = !c || c->object_->pending_destroy_ ||
                       (routines_[i].end == RoutineEnd::kWhenHidden && !c->object_->active_in_hierarchy_);
    if (ended) {
      routines_[i].h.destroy();
      routines_[i].h = {};
      continue;
    }
    if (!routine_ready(routines_[i])) continue;
    // Copied, because the resume may start routines and reallocate routines_.
    auto h = routines_[i].h;
    running_routine_ = h;
    killed_running_ = false;
    h.resume();
    running_routine_ = {};
    if (killed_running_ || h.done()) {
      h.destroy();
      routines_[i].h = {};
    } else {
      arm_wait(routines_[i]);
    }
  }
  std::erase_if(routines_, [](const RoutineEntry& r) { return !r.h; });
}


// ---------------------------------------------------------------- the frame

int World::random_range(int min, int max) {
  if (max <= min) return min;
  // max is excluded: for 3 and 6 a draw of 7 gives 3 + 7 % 3 = 4, and the possible results are 3,
  // 4 and 5.
  return min + static_cast<int>(rng_() % static_cast<uint32_t>(max - min));
}

// Both ends can occur: as floats, a draw of 4294967295 and the divisor round to the same value,
// giving exactly 1.
float World::random_value() { return static_cast<float>(rng_()) / 4294967295.0f; }

void World::frame(double unscaled_dt) {
  // A stall moves unscaled time on by at most 0.1 s, which also limits the number of fixed steps
  // below.
  unscaled_dt = std::clamp(unscaled_dt, 0.0, 0.1);
  ++frame_;
  unscaled_delta_ = static_cast<float>(unscaled_dt);
  unscaled_time_ += unscaled_dt;
  delta_ = static_cast<float>(unscaled_dt * time_scale_);
  time_ += delta_;

  systems_pass_.assign(systems_.begin(), systems_.end());
  for (System* s : systems_pass_) s->frame_begin();
  input_.update_drive();
  // Before the fixed steps, so fixed_update finds components already started; the call after them
  // does the same for update.
  run_starts();

  physics_accum_ += delta_;
  float frame_delta = delta_;
  // The slack lets a sum just short of a full step count as one. With a step of 0.02 and 0.05
  // gathered, two steps run and 0.01 stays. time_scale_ is asked each time, as a hook may stop the
  // game.
  while (physics_accum_ + 1e-7 >= fixed_step_ && time_scale_ > 0) {
    physics_accum_ -= fixed_step_;
    in_fixed_ = true;
    delta_ = fixed_step_;
    run_hook_list(fixed_updates_, &Component::fixed_update);
    systems_pass_.assign(systems_.begin(), systems_.end());
    for (System* s : systems_pass_) s->physics_step(fixed_step_);
    in_fixed_ = false;
    delta_ = frame_delta;
  }
  // Steps cut short by a stop keep only the part of a step already under way, so a paused body
  // is drawn where it stood.
  if (time_scale_ <= 0) physics_accum_ = std::fmod(physics_accum_, static_cast<double>(fixed_step_));

  run_starts();
  run_hook_list(updates_, &Component::update);
  run_delayed();
  run_routines();
  run_hook_list(late_updates_, &Component::late_update);
  remove_destroyed();
  // Counted before switch_scenes, so the frame goes to the scene that ran it.
  ++active_scene()->frames_run;
  switch_scenes();
  input_.end_frame();
  systems_pass_.assign(systems_.begin(), systems_.end());
  for (System* s : systems_pass_) s->frame_end();
}

}  // namespace sc
