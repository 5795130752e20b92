/*
 * Registers the interface components for scene data, lays out the visible canvases, and routes the
 * pointer to buttons and sliders. One walk yields the visited objects from back to front; the draw
 * list takes them in that order and picking searches them in reverse, so what is drawn on top is
 * hit first. Both redo the walk on each call, so they see the layout as it is at that moment.
 * UiSystem feeds pointer events through pointer(), which compares them with was_down_ to tell a
 * press, a drag and a release apart.
 */
#include "engine/ui/ui.h"

#include <algorithm>

#include "engine/ui/fader.h"

namespace sc {

// Binds the names used in scene data to members and methods. It is a friend of Label, Image and
// Slider so that it can bind their private text_, fill_amount_ and value_ directly. Such a field
// skips its setter, which is why Image and Slider clamp theirs again in awake(). Renaming a string
// here breaks the scenes that use it.
void register_ui_components() {
  register_component<Canvas>("Canvas", [](TypeBuilder<Canvas>& b) {
    b.field("render_mode", &Canvas::render_mode)
        .field("camera", &Canvas::camera)
        .field("sort_order", &Canvas::sort_order)
        .field("reference_size", &Canvas::reference_size)
        .field("expand", &Canvas::expand)
        .method("set_render_mode", &Canvas::set_render_mode);
  });
  register_component<UiRect>("UiRect", [](TypeBuilder<UiRect>& b) {
    b.field("anchor_min", &UiRect::anchor_min)
        .field("anchor_max", &UiRect::anchor_max)
        .field("pivot", &UiRect::pivot)
        .field("position", &UiRect::position)
        .field("size", &UiRect::size);
  });
  register_component<Label>("Label", [](TypeBuilder<Label>& b) {
    b.field("text", &Label::text_)
        .field("color", &Label::color)
        .field("font_size", &Label::font_size)
        .field("alignment", &Label::alignment)
        .field("font", &Label::font)
        .field("raycast_target", &Label::raycast_target)
        .field("right_to_left", &Label::right_to_left)
        .field("shrink_to_fit", &Label::shrink_to_fit)
        .field("shadow", &Label::shadow)
        .field("shadow_color", &Label::shadow_color)
        .method("set_text", &Label::set_text);
  });
  register_component<Image>("Image", [](TypeBuilder<Image>& b) {
    b.asset("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("fill_amount", &Image::fill_amount_)
        .field("fill_method", &Image::fill_method)
        .field("fill_origin", &Image::fill_origin)
        .field("raycast_target", &Image::raycast_target)
        .field("preserve_aspect", &Image::preserve_aspect)
        .field("border", &Image::border)
        .field("border_scale", &Image::border_scale)
        .field("shadow", &Image::shadow)
        .field("shadow_color", &Image::shadow_color)
        .method("set_fill_amount", &Image::set_fill_amount);
  });
  register_component<Button>("Button", [](TypeBuilder<Button>& b) {
    b.field("interactable", &Button::interactable)
        .field("on_click", &Button::on_click)
        .field("on_down", &Button::on_down)
        .field("on_up", &Button::on_up)
        .field("normal_color", &Button::normal_color)
        .field("pressed_color", &Button::pressed_color)
        .field("disabled_color", &Button::disabled_color)
        .field("highlighted_color", &Button::highlighted_color)
        .method("click", &Button::Click);
  });
  register_component<Fader>("Fader", [](TypeBuilder<Fader>& b) {
    b.field("watch", &Fader::watch)
        .field("duration", &Fader::duration)
        .field("peak", &Fader::peak)
        .method("flash", &Fader::flash);
  });
  // A data call to "set_value" notifies on a change, whereas the "value" field only fills in
  // value_.
  register_component<Slider>("Slider", [](TypeBuilder<Slider>& b) {
    b.field("interactable", &Slider::interactable)
        .field("min_value", &Slider::min_value)
        .field("max_value", &Slider::max_value)
        .field("value", &Slider::value_)
        .field("whole_numbers", &Slider::whole_numbers)
        .field("on_value_changed", &Slider::on_value_changed)
        .field("fill_rect", &Slider::fill_rect)
        .field("handle_rect", &Slider::handle_rect)
        .method("set_value", &Slider::set_value);
  });
}

// ---------------------------------------------------------------- the walk

namespace {

// Treats a disabled component like an absent one, so callers need a single null test.
template <class T>
T* enabled_component(const Object* o) {
  T* c = o->get_component<T>();
  return c && c->enabled() ? c : nullptr;
}

struct CanvasEntry {
  Canvas* canvas;
  size_t hierarchy_index;
};

// Collects canvases depth first, a parent before those nested in it. Hidden or dying objects end
// the descent, so no canvas below them is found.
void find_canvases(Object* o, std::vector<CanvasEntry>& out) {
  if (!o->active_in_hierarchy() || o->pending_destroy()) return;
  if (auto* c = o->get_component<Canvas>()) {
    if (!c->enabled()) return;  // a switched-off canvas hides everything on it
    out.push_back({c, out.size()});
  }
  for (auto& ch : o->children()) find_canvases(ch.get(), out);
}

std::vector<Canvas*> canvases_in_draw_order(World& world) {
  std::vector<CanvasEntry> found;
  for (Object* r : world.all_roots()) find_canvases(r, found);
  // Camera canvases come before overlays, and sort_order counts only within each group: an overlay
  // at -5 still lies over a camera canvas at 10. The sort is stable, so equal canvases keep their
  // hierarchy order, with later ones on top.
  std::stable_sort(found.begin(), found.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
    int oa = a.canvas->render_mode == Canvas::kOverlay, ob = b.canvas->render_mode == Canvas::kOverlay;
    if (oa != ob) return oa < ob;
    return a.canvas->sort_order < b.canvas->sort_order;
  });
  std::vector<Canvas*> out;
  for (auto& e : found) out.push_back(e.canvas);
  return out;
}

// One visited object with what the draw list and the hit test need.
struct Node {
  Object* obj;
  Rect window;
  Rect reference;
  int canvas_order;
  Canvas* canvas;
  float scale;
  bool raycast;
};

// Buttons and sliders catch the pointer even without a graphic, and whether or not they are
// interactable, so a control that is off still blocks what lies below.
bool is_raycast_target(const Object* o) {
  if (auto* im = enabled_component<Image>(o); im && im->raycast_target) return true;
  if (auto* lb = enabled_component<Label>(o); lb && lb->raycast_target) return true;
  return enabled_component<Button>(o) || enabled_component<Slider>(o);
}

// Adds an object before its children and siblings in order, which makes the output run from back
// to front. The caller must have checked `o` itself; only children are tested here. Each child's
// layout is derived from its parent's, so objects that draw nothing are still visited.
void walk(Object* o, const UiLayout& layout, int order, Canvas* canvas, Vec2 window, float scale,
          std::vector<Node>& out) {
  Rect ref = layout.rect();
  out.push_back({o, reference_to_window(ref, layout.ref_size, window), ref, order, canvas, scale,
                 is_raycast_target(o)});
  for (auto& ch : o->children()) {
    Object* c = ch.get();
    if (!c->active_in_hierarchy() || c->pending_destroy()) continue;
    if (c->get_component<Canvas>()) continue;  // a nested canvas is walked on its own
    walk(c, layout.child(*c), order, canvas, window, scale, out);
  }
}

std::vector<Node> walk_all(World& world, Vec2 window) {
  std::vector<Node> nodes;
  std::vector<Canvas*> canvases = canvases_in_draw_order(world);
  // The index becomes the canvas order: 0 is the canvas furthest back.
  for (size_t i = 0; i < canvases.size(); ++i) {
    Canvas* c = canvases[i];
    walk(c->object(), UiLayout::root(c->layout_size(window)), static_cast<int>(i), c, window,
         ui_scale(c->reference_size, window), nodes);
  }
  return nodes;
}

}  // namespace

// Keeps the walk's order, which is the painting order. An object with both an image and a label
// gives one item holding both.
std::vector<UiDrawItem> collect_draw_list(World& world, Vec2 window) {
  std::vector<UiDrawItem> out;
  for (const Node& n : walk_all(world, window)) {
    auto* im = enabled_component<Image>(n.obj);
    auto* lb = enabled_component<Label>(n.obj);
    if (!im && !lb) continue;
    // The button is taken even when its component is disabled, unlike the image and the label.
    out.push_back({n.obj, n.window, n.reference, n.canvas_order, n.canvas, n.scale, im, lb,
                   n.obj->get_component<Button>()});
  }
  return out;
}

// Finds the topmost object that catches the pointer at a point, then the control it belongs to.
// The search ends at that first object even if no control is found, which is how a plain panel
// blocks the buttons behind it.
UiHit ui_pick(World& world, Vec2 window, Vec2 window_point) {
  std::vector<Node> nodes = walk_all(world, window);
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (!it->raycast || !it->window.contains(window_point)) continue;
    // A canvas drawn by a camera that is off is not drawn, so it takes no clicks either.
    if (it->canvas && it->canvas->render_mode != Canvas::kOverlay) {
      Object* cam = it->canvas->camera.get();
      if (cam && !cam->active_in_hierarchy()) continue;
    }
    UiHit hit;
    hit.object = it->obj;
    // Climbs from the object hit to the nearest enabled control, so a press on an icon inside a
    // button counts for the button. On one object a button wins over a slider.
    for (Object* o = it->obj; o; o = o->parent()) {
      if (auto* b = enabled_component<Button>(o)) {
        hit.button = b;
        break;
      }
      if (auto* s = enabled_component<Slider>(o)) {
        hit.slider = s;
        break;
      }
      // Tested after the canvas object's own components, so a control on the canvas itself is
      // still found, but nothing above it is.
      if (o == it->canvas->object()) break;
    }
    return hit;
  }
  return {};
}

// ---------------------------------------------------------------- lookups and press

Label* label_of(const Object* obj, bool include_hidden) {
  if (!obj) return nullptr;
  return obj->get_component_in_children<Label>(include_hidden);
}

// Depth-first search for an exact text match: the object's own labels come before its children's,
// and the first match wins. Visibility is not checked here.
Label* find_label(const Object* root, std::string_view text) {
  if (!root) return nullptr;
  for (Label* l : root->get_components<Label>())
    if (l->text() == text) return l;
  for (auto& ch : root->children())
    if (Label* l = find_label(ch.get(), text)) return l;
  return nullptr;
}

// Clicks without a pointer, so an object covering the button does not matter; pointer_reaches()
// answers that question. An empty string means the click was taken, and anything else says why
// not. The tests follow the conditions of clickable() one by one in order to name the one that
// failed.
std::string press_object(Object* obj) {
  if (!obj) return "no such object";
  Button* b = obj->get_component<Button>();
  if (!b) return "\"" + obj->name + "\" has no button";
  if (!obj->active_in_hierarchy()) return "\"" + obj->name + "\" is hidden";
  if (obj->pending_destroy()) return "\"" + obj->name + "\" is being destroyed";
  if (!b->interactable) return "the button of \"" + obj->name + "\" is not interactable";
  if (!b->enabled()) return "the button of \"" + obj->name + "\" is disabled";
  return b->click() ? std::string() : "the button of \"" + obj->name + "\" did not take the click";
}

namespace {
// Joins the names from the root down, as in "Menu/Panel/Play", so that objects with the same name
// can be told apart in messages.
std::string path_of(const Object* o) {
  std::string p = o->name;
  for (const Object* up = o->parent(); up; up = up->parent()) p = up->name + "/" + p;
  return p;
}
}  // namespace

// Tests only the centre of the button, and returns an empty string when a pointer there would find
// it. A hit on one of the button's children counts, because ui_pick() climbs to the button.
std::string pointer_reaches(World& world, Vec2 window, const Button* button) {
  const Object* obj = button->object();
  const Vec2 c = window_rect(obj, window).center();
  // The far edges are exclusive: in a window 800 wide, x = 799.5 is inside and x = 800 is not.
  if (c.x < 0 || c.y < 0 || c.x >= window.x || c.y >= window.y)
    return "the middle of \"" + path_of(obj) + "\" lies outside the window";
  UiHit hit = ui_pick(world, window, c);
  if (hit.button == button) return {};
  if (!hit.object) return "nothing a pointer can reach is drawn at the middle of \"" + path_of(obj) + "\"";
  return "\"" + path_of(obj) + "\" is covered by \"" + path_of(hit.object) + "\"";
}

// ---------------------------------------------------------------- the system

UiSystem::UiSystem(World& world) : world_(world) {
  // The component types are registered before the system joins the world; the destructor takes it
  // out again.
  register_ui_components();
  world_.add_system(this);
}

UiSystem::~UiSystem() { world_.remove_system(this); }

// Gives the button under the point only if it can be clicked. One that cannot gives null, not the
// button behind it.
Button* UiSystem::hit_test(Vec2 window_point) const {
  Button* b = ui_pick(world_, window_, window_point).button;
  return b && b->clickable() ? b : nullptr;
}

std::vector<UiDrawItem> UiSystem::collect_draw_list(int window_w, int window_h) const {
  return sc::collect_draw_list(world_, {static_cast<float>(window_w), static_cast<float>(window_h)});
}

// Maps the pointer's x across the slider's own rectangle: from 100 to 300, a pointer at 150 gives
// 0.25. Positions past either end are clamped by drag_to(), so a drag may leave the slider.
void UiSystem::drag(Slider* s, Vec2 p) {
  // Checked on every move, since the slider may be switched off during a drag.
  if (!s->interactable || !s->running()) return;
  Rect r = window_rect(s->object(), window_);
  // An empty rectangle would make the division below meaningless.
  if (r.width() <= 0) return;
  s->drag_to((p.x - r.min.x) / r.width());
}

// Replays the frame's pointer events, then brings in the current state. While the pointer stays
// down without events, its position is fed in again each frame, so the pressed tint follows a
// button that moves or hides under a still pointer.
void UiSystem::frame_begin() {
  const Input& in = world_.input();
  // Every press and release of the frame, in order: a click faster than a frame still clicks.
  for (const Input::PointerEvent& e : in.pointer_events()) {
    // An event that is neither a press nor a release keeps the current state. was_down_ is read
    // anew each time because pointer() updates it: a press and release in one frame make two calls
    // and so a click.
    bool down = was_down_;
    if (e.action == Input::PointerAction::kDown) down = true;
    if (e.action == Input::PointerAction::kUp) down = false;
    pointer(down, e.at);
  }
  // The state set without an event (tests and tools that write it directly) counts as one.
  if (in.pointer_down != was_down_ || (was_down_ && in.pointer_events().empty())) pointer(in.pointer_down, in.pointer);
  // A mouse resting over a button lights it; nothing lights while held or for a finger.
  update_hover(in.pointer_down || !in.pointer_hover ? nullptr : hit_test(in.pointer));
}

// Handles one step of the pointer. A press picks its target, either a button or a slider, and that
// target is kept until the release wherever the pointer goes. Calls run from here may change the
// scene, so pressed_ and dragging_ are read again at each step and tested for null.
void UiSystem::pointer(bool down, Vec2 p) {
  if (down && !was_down_) {
    UiHit hit = ui_pick(world_, window_, p);
    if (hit.button && hit.button->clickable()) {
      // Recorded before hold() runs the on_down calls, so the press is already tracked when they
      // change the scene.
      pressed_ = hit.button;
      hit.button->pressed_ = true;
      hit.button->hold();
    } else if (hit.slider && hit.slider->interactable) {
      dragging_ = hit.slider;
      drag(hit.slider, p);
    }
  } else if (down && was_down_) {
    if (Slider* s = dragging_.get()) drag(s, p);
    // Sliding off the button drops the pressed look and sliding back restores it, while held()
    // stays true throughout.
    if (Button* b = pressed_.get()) b->pressed_ = hit_test(p) == b;
  }
  if (!down && was_down_) {
    if (Button* b = pressed_.get()) {
      b->pressed_ = false;
      // Runs on_up even when the pointer has left the button. It comes before the hit test, so if
      // on_up hides or covers the button, no click follows.
      b->release();
      // A click needs the release over the same button as the press, which lets a player cancel by
      // sliding away.
      if (hit_test(p) == b) b->click();
    }
    // Cleared on every release, so the next press starts with no target left over.
    pressed_ = nullptr;
    dragging_ = nullptr;
  }
  // Updated last, because the branches above compare `down` with the previous state.
  was_down_ = down;
}

// Runs once a frame, with null when no button is to be lit. Nothing is written while the same
// button stays under the pointer.
void UiSystem::update_hover(Button* now) {
  Button* before = hovered_.get();
  if (before == now) return;
  if (before) before->hovered_ = false;
  if (now) now->hovered_ = true;
  hovered_ = now;
}

}  // namespace sc
