/*
 * Carries out a script's commands and checks on the running game by calling its world, input,
 * physics, store and services through one GameApp reference. Objects leave find() as plain
 * numbers, and object() looks each number up again on every use, so no object pointer is kept
 * between calls. When a lookup fails, checks answer with nothing or false, and commands return the
 * reason as text; an empty refusal means the command was carried out. Car commands ask for the
 * driven car at each call, and most of them move it through place_car() and put_car().
 */
#include "app/playtest_world.h"

#include <sstream>

#include "app/game_app.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/desktop/desktop.h"
#include "engine/physics/components.h"
#include "engine/services/clock.h"
#include "engine/services/host.h"
#include "engine/services/links.h"
#include "engine/services/settings.h"
#include "engine/store/store.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui.h"
#include "game/hunt/roof_gun.h"
#include "game/level/driven_car.h"

namespace app {

namespace {
// Packs a handle into one number, index in the upper 32 bits and generation in the lower 32: index
// 5, generation 2 becomes 0x0000000500000002. object() unpacks it, so both must keep the same
// layout.
playtest::ObjectId id_of(const sc::Object* o) {
  sc::Handle h = o->handle();
  return (static_cast<playtest::ObjectId>(h.index) << 32) | h.generation;
}

// Searches depth first, the object itself before its children and the children in order. A match
// deep under the first child therefore wins over one directly on the second child.
template <class T>
T* first_below(sc::Object* o) {
  if (auto* t = o->get_component<T>()) return t;
  for (auto& c : o->children())
    if (auto* t = first_below<T>(c.get())) return t;
  return nullptr;
}

// Shared by each car command, so a script sees the same reason whichever one it used outside a
// level.
const char* kNotInLevel = "there is no driven car: no level is loaded";
// What `expect requests` calls the pages opened with the desktop's open-link operation.
constexpr std::string_view kOpenLink = "open-link";
}  // namespace

// Reverses id_of() and looks the handle up. Callers must test the result for null.
sc::Object* PlaytestWorld::object(playtest::ObjectId id) const {
  sc::Handle h{static_cast<uint32_t>(id >> 32), static_cast<uint32_t>(id & 0xFFFFFFFFu)};
  // The cast is unchecked, so only ids made by id_of() from an sc::Object may come in here.
  auto* o = static_cast<sc::Object*>(sc::EntityTable::get(h));
  // An object already marked for destruction can still be in the table; it counts as gone here.
  return o && !o->pending_destroy() ? o : nullptr;
}

// Quit is tested before each step, so if the game quits during frame 3 of 10, the other 7 do not
// run. Zero or a negative n runs nothing.
void PlaytestWorld::run_frames(long long n) {
  for (long long i = 0; i < n && !app_.quit_requested(); ++i) app_.step(1.0 / 60.0);
}

std::string PlaytestWorld::active_scene() const { return app_.world().active_scene_name(); }

bool PlaytestWorld::scene_ready(std::string_view name) const {
  const sc::World& w = app_.world();
  // While the active scene reloads, its name already matches, so the name test alone could pass on
  // the old copy; the loading name rules that out.
  return w.active_scene_name() == name && w.loading_scene_name() != name && w.active_scene_frames() >= 1;
}
double PlaytestWorld::unscaled_seconds() const { return app_.world().unscaled_time(); }
float PlaytestWorld::time_scale() const { return app_.world().time_scale(); }
bool PlaytestWorld::has_quit() const { return app_.quit_requested(); }

// Checks the exact name against the build list first, so that a misspelt name becomes a refusal.
// An empty result says that the load was asked for; scene_ready() tells when the scene can be
// used.
playtest::Refusal PlaytestWorld::load_scene(std::string_view name) {
  auto& list = app_.world().build_list();
  if (std::find(list.begin(), list.end(), std::string(name)) == list.end())
    return "no scene is named \"" + std::string(name) + "\"";
  app_.world().load_scene(std::string(name));
  return std::nullopt;
}

std::optional<playtest::ObjectId> PlaytestWorld::find(std::string_view path) const {
  if (sc::Object* o = app_.world().find_path(path)) return id_of(o);
  return std::nullopt;
}

// An object that is gone gives false, the same answer as a hidden one.
bool PlaytestWorld::active_in_hierarchy(playtest::ObjectId id) const {
  sc::Object* o = object(id);
  return o && o->active_in_hierarchy();
}

// Keeps "no button" (nothing) apart from "button switched off" (false). An object that is gone
// also gives nothing.
std::optional<bool> PlaytestWorld::interactable(playtest::ObjectId id) const {
  sc::Object* o = object(id);
  auto* b = o ? o->get_component<sc::Button>() : nullptr;
  if (!b) return std::nullopt;
  return b->interactable;
}

std::optional<std::string> PlaytestWorld::label_text(playtest::ObjectId id) const {
  sc::Object* o = object(id);
  auto* l = o ? first_below<sc::Label>(o) : nullptr;
  if (!l) return std::nullopt;
  return l->text();
}

std::optional<float> PlaytestWorld::fill_amount(playtest::ObjectId id) const {
  sc::Object* o = object(id);
  auto* i = o ? o->get_component<sc::Image>() : nullptr;
  if (!i) return std::nullopt;
  return i->fill_amount();
}

// The image is tried before the label. Only the object's own components count here, whereas
// label_text() also searches the children.
std::optional<playtest::Color> PlaytestWorld::color(playtest::ObjectId id) const {
  sc::Object* o = object(id);
  if (!o) return std::nullopt;
  if (auto* i = o->get_component<sc::Image>()) return playtest::Color{i->color.r, i->color.g, i->color.b, i->color.a};
  if (auto* l = o->get_component<sc::Label>()) return playtest::Color{l->color.r, l->color.g, l->color.b, l->color.a};
  return std::nullopt;
}

// Builds one line, adding the text, image and button parts only when the object itself has that
// component. A label on a child is not shown, though label_text() would find it.
std::string PlaytestWorld::describe(playtest::ObjectId id) const {
  sc::Object* o = object(id);
  if (!o) return "(gone)";
  std::ostringstream s;
  s << o->name << " tag=" << o->tag << " " << (o->active_in_hierarchy() ? "shown" : "hidden") << " components=[";
  for (size_t i = 0; i < o->components().size(); ++i) {
    auto& c = o->components()[i];
    s << (i ? ", " : "") << c->type().name << (c->enabled() ? "" : " (disabled)");
  }
  s << "]";
  if (auto* l = o->get_component<sc::Label>()) s << " text=\"" << l->text() << "\"";
  if (auto* i = o->get_component<sc::Image>())
  {
    s << " fill=" << i->fill_amount() << " color=(" << i->color.r << ", " << i->color.g << ", " << i->color.b
      << ", " << i->color.a << ")";
    // Which picture it shows: a content file, or one made at run time, by its size and pivot.
    if (const sc::Picture* p = i->picture.get())
      s << " picture=" << p->width() << "x" << p->height() << " pivot=(" << p->pivot.x << ", " << p->pivot.y << ")";
    else if (!i->sprite.empty())
      s << " sprite=" << i->sprite;
  }
  if (auto* b = o->get_component<sc::Button>()) s << " interactable=" << (b->interactable ? "yes" : "no");
  sc::Vec3 p = o->transform.position();
  s << " position=(" << p.x << ", " << p.y << ", " << p.z << ")";
  return s.str();
}

// Tests whether the pointer can reach the button before clicking, because click() acts on the
// button directly. An empty answer from pointer_reaches() means nothing is in the way; any other
// text is passed on as the refusal.
playtest::Refusal PlaytestWorld::press(playtest::ObjectId id) {
  sc::Object* o = object(id);
  auto* b = o ? o->get_component<sc::Button>() : nullptr;
  if (!b) return "the object has no button";
  // Where a player would click it: whatever is drawn over its middle takes the click instead.
  sc::Vec2 window = app_.ui() ? app_.ui()->window_size() : sc::Vec2(1280, 720);
  std::string blocked = sc::pointer_reaches(app_.world(), window, b);
  if (!blocked.empty()) return blocked;
  if (!b->click()) return "the button did not take the click";
  return std::nullopt;
}

void PlaytestWorld::key_down(std::string_view key) { app_.world().input().set_key(std::string(key), true); }
void PlaytestWorld::key_up(std::string_view key) { app_.world().input().set_key(std::string(key), false); }

// All three values go over together under the script's own drive source, so drive(1, 0, 0) after a
// braking call also passes a brake of 0.
playtest::Refusal PlaytestWorld::drive(float throttle, float steer, float brake) {
  if (!game::driven_car()) return kNotInLevel;
  sc::Input::Drive d;
  d.throttle = throttle;
  d.steer = steer;
  d.brake = brake;
  app_.world().input().set_drive(sc::Input::DriveSource::kScript, d);
  return std::nullopt;
}

// Calls move before returning, and only when there is a car, so callers may capture their locals
// by reference and need no null test.
playtest::Refusal PlaytestWorld::place_car(const std::function<void(sc::Object*)>& move) {
  sc::Object* car = game::driven_car();
  if (!car) return kNotInLevel;
  move(car);
  return std::nullopt;
}

namespace {
// Puts the car upright at a point with its heading kept and its velocity zeroed.
void put_car(sc::Object* car, const sc::Vec3& at) {
  sc::Vec3 fwd = car->transform.forward();
  // Dropping the height measures the heading on the ground plane, so a car pitched up or down a
  // slope keeps its direction.
  fwd.y = 0;
  // Yaw is counted from +z towards +x: forward (0, 0, 1) gives 0 degrees and (1, 0, 0) gives 90. A
  // car pointing straight up or down has no heading left, so it gets 0.
  float yaw = glm::length(fwd) > 1e-4f ? glm::degrees(std::atan2(fwd.x, fwd.z)) : 0.f;
  sc::Quat upright = sc::euler_to_quat({0, yaw, 0});
  // A car with a Rigidbody is moved through it; the transform is set directly only when there is
  // none.
  if (auto* rb = car->get_component<sc::Rigidbody>())
    rb->teleport(at, upright);
  else
    car->transform.set_position_rotation(at, upright);
}
}  // namespace

// Fetches the car itself instead of using place_car(), because the search measures distances from
// it.
playtest::Refusal PlaytestWorld::goto_tag(std::string_view tag) {
  sc::Object* car = game::driven_car();
  if (!car) return kNotInLevel;
  sc::Object* best = nullptr;
  float best_d = 0;
  for (sc::Object* o : app_.world().find_all_with_tag(tag)) {
    // The car may carry the tag too, and at distance 0 it would always win.
    if (o == car) continue;
    float d = glm::length(o->transform.position() - car->transform.position());
    // The test for no best yet lets the first candidate in while best_d is still 0. With distances
    // 12, 5 and 5 the second object is chosen, since an equal distance does not replace it.
    if (!best || d < best_d) {
      best = o;
      best_d = d;
    }
  }
  if (!best) return "no active object has the tag \"" + std::string(tag) + "\"";
  put_car(car, best->transform.position());
  return std::nullopt;
}

// The target is looked up before the car, so a missing object is reported first even when no level
// is loaded.
playtest::Refusal PlaytestWorld::goto_object(playtest::ObjectId id) {
  sc::Object* target = object(id);
  if (!target) return "the object is gone";
  return place_car([&](sc::Object* car) { put_car(car, target->transform.position()); });
}

playtest::Refusal PlaytestWorld::teleport(float x, float y, float z) {
  return place_car([&](sc::Object* car) { put_car(car, {x, y, z}); });
}

// The type held by the variant picks the setter, and with it the stored type that pref() later
// switches on.
void PlaytestWorld::set_pref(std::string_view key, const playtest::PrefValue& value) {
  sc::Store* s = app_.store();
  std::string k(key);
  if (auto* i = std::get_if<int>(&value)) s->set_int(k, *i);
  else if (auto* f = std::get_if<float>(&value)) s->set_float(k, *f);
  else s->set_string(k, std::get<std::string>(value));
}

std::optional<playtest::SavedValue> PlaytestWorld::pref(std::string_view key) const {
  const sc::Store& s = *app_.store();
  const std::string k(key);
  auto v = s.find(k);
  if (!v) return std::nullopt;
  // The stored type says which of the game's reads applies; the value is what that read gives.
  switch (v->type) {
    case sc::StoreValue::Type::Int: {
      // The read falls back to its default when it cannot take the value: two different
      // defaults tell that apart from a stored value.
      const int a = s.get_int(k, 0), b = s.get_int(k, 1);
      // A stored 7 reads as 7 both times. A stored 3000000000 reads as 0 and then as 1, so the raw
      // number is reported with a note.
      if (a != b)
        return playtest::SavedValue{0, std::to_string(v->i) + ", an integer outside the int range (the game reads its default)"};
      return playtest::SavedValue{a, {}};
    }
    case sc::StoreValue::Type::Float: return playtest::SavedValue{s.get_float(k, 0), {}};
    default: return playtest::SavedValue{s.get_string(k, {}), {}};
  }
}

void PlaytestWorld::override_setting(std::string_view key, std::string_view value) {
  app_.settings().set(std::string(key), std::string(value));
}

// An unknown target only logs a warning, so the script gets no refusal. A message without a value
// is delivered with an empty string.
void PlaytestWorld::host_message(std::string_view target, std::string_view method,
                                 const std::optional<std::string>& value) {
  sc::Object* o = app_.world().find(target);
  if (!o) {
    sc::log::warn("host message " + std::string(method) + ": no active object is named \"" + std::string(target) + "\"");
    return;
  }
  sc::send_message(o, std::string(method), value.value_or(""));
}

void PlaytestWorld::clock_set(const playtest::DateTime& t) {
  app_.clock().set(sc::DateTime{t.year, t.month, t.day, t.hour, t.minute, t.second});
}
void PlaytestWorld::clock_advance(double seconds) { app_.clock().advance(seconds); }

long long PlaytestWorld::request_count(std::string_view method) const {
  // The desktop's open-link operation is counted beside the host's requests.
  if (method == kOpenLink) return app_.links().count();
  return app_.host().count(std::string(method));
}
long long PlaytestWorld::sound_count(std::string_view clip) const {
  return app_.audio().start_count(std::string(clip));
}
// Clears three sources: request_count() reads from the host or the links, and sound_count() from
// the audio.
void PlaytestWorld::clear_counters() {
  app_.host().clear();
  app_.links().clear();
  app_.audio().clear_counts();
}

// The held test comes first, so a repeated hold gets its own reason instead of looking like a
// button that refused the press.
playtest::Refusal PlaytestWorld::hold(playtest::ObjectId id) {
  sc::Object* o = object(id);
  auto* b = o ? o->get_component<sc::Button>() : nullptr;
  if (!b) return "the object has no button";
  if (b->held()) return "the button is held already";
  if (!b->hold()) return "the button did not take the press";
  return std::nullopt;
}

// Relies on the button's own release() returning false when it was not held.
playtest::Refusal PlaytestWorld::release(playtest::ObjectId id) {
  sc::Object* o = object(id);
  auto* b = o ? o->get_component<sc::Button>() : nullptr;
  if (!b) return "the object has no button";
  if (!b->release()) return "the button is not held";
  return std::nullopt;
}

playtest::Refusal PlaytestWorld::aim(playtest::ObjectId id) {
  sc::Object* target = object(id);
  if (!target) return "the object is gone";
  game::Roof_Gun* gun = game::player_gun();
  if (!gun) return "there is no gun to aim: no hunt level is loaded";
  gun->aim_at(target);
  return std::nullopt;
}

void PlaytestWorld::move_pointer(float x, float y) {
  sc::Input& in = sc::world().input();
  // Turns fractions into window units: (0.5, 0.25) in a 1280 x 720 window becomes (640, 180). The
  // size is the one the input system holds.
  in.pointer_event(sc::Input::PointerAction::kMove, sc::Vec2(x * in.window_size.x, y * in.window_size.y));
}

// Each outcome comes back as a line to print, so a failed or skipped screenshot does not reach the
// caller as a refusal. A null desktop marks a headless run.
std::string PlaytestWorld::screenshot(std::string_view file) {
  if (sc::DesktopSystem* d = app_.desktop()) {
    if (d->screenshot(std::string(file))) return "screenshot " + std::string(file);
    return "screenshot " + std::string(file) + ": could not be written";
  }
  return "screenshot " + std::string(file) + ": headless runs draw nothing, so no screenshot was taken";
}

}  // namespace app
