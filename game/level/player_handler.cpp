#include "game/level/player_handler.h"

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/store/prefs.h"
#include "game/core/game_controller.h"
#include "game/level/level_meta.h"
#include "game/level/passenger_controller.h"
#include "game/level/scene_organiser.h"
#include "game/locale/themed_text.h"

namespace game {

namespace {
void cam(const sc::Ref<sc::Camera>& c, bool on) {
  if (sc::Camera* k = c.get()) k->set_enabled(on);
}
bool cam_on(const sc::Ref<sc::Camera>& c) {
  sc::Camera* k = c.get();
  return k && k->enabled();
}
void show(const sc::Ref<sc::Object>& o, bool on) {
  if (sc::Object* obj = o.get()) obj->set_active(on);
}
void show_label(const sc::Ref<sc::Label>& l, bool on) {
  if (sc::Label* k = l.get()) k->object()->set_active(on);
}
sc::Animator* zone_animator(const sc::Ref<sc::Object>& parent) {
  sc::Object* p = parent.get();
  return p ? p->get_component<sc::Animator>() : nullptr;
}
// The passenger a collider belongs to, if any (the collider may sit on a child of it).
Passenger_Controller* passenger_of(sc::Object* o) {
  for (; o; o = o->parent())
    if (auto* pc = o->get_component<Passenger_Controller>()) return pc;
  return nullptr;
}
}  // namespace

void Player_Handler::start() {
  cam(circleCamera, false);
  bool night = sc::prefs::get_int("DayNight", 0) != 0;
  show(frontlite1, night);
  show(frontlite2, night);
  cam(firstCamera, true);
  cam(inner_View_camera, false);
  cam(secondCamera, false);
  show(dashboard, false);
  if (sc::Animator* an = zone_animator(camera_Parent)) an->set_enabled(false);
  is_car_busy = false;
  ispassengerinside = false;
  health_Bar_value = 1;
  if (!_instance.alive()) {
    _instance = this;
    Game_Controller::Instance()->ref_Player_Handler = this;
  }
  show_label(counter_timer, false);
  left_time = 4;
}

void Player_Handler::show_distance() {
  if (sc::Label* l = ref_Player_distance_text.get())
    set_themed_value(*l, std::to_string(static_cast<int>(far_from_player)) + "m");
}

void Player_Handler::update() {
  if (is_passenger_in && !dont_LookAt) {
    // The destination found last time while it stands (a search of the whole scene each frame
    // cost more than the rest of this component).
    sc::Object* dest = Arrow_Destination_Target.get();
    if (!dest || !dest->active_in_hierarchy() || dest->tag != "dest") dest = sc::world().find_with_tag("dest");
    Arrow_Destination_Target = dest;
    if (dest) {
      far_from_player = glm::distance(transform().position(), dest->transform.position());
      show_distance();
      if (sc::Object* arrow = Arrow.get()) arrow->transform.look_at(dest->transform.position());
    } else {
      // Carrying, but the passenger has not boarded yet (no destination shown): guide to them.
      FindPassenger(transform().position(), 10000);
      show_distance();
    }
  } else if (!is_passenger_in && !dont_LookAt && passengers_waiting()) {
    FindPassenger(transform().position(), 10000);
    show_distance();
  } else if (!is_passenger_in && !passengers_waiting()) {
    // Nobody left to guide to: no distance rather than the last one, or 0.
    if (sc::Label* l = ref_Player_distance_text.get()) set_themed_value(*l, "");
  }
  // The arrow shows only while it has someone to point at: not on a stunt level, nor once the
  // last fare is delivered (the distance label goes blank then too).
  if (sc::Object* arrow = Arrow.get()) {
    const bool guiding = is_passenger_in || passengers_waiting();
    if (arrow->active_self() != guiding) arrow->set_active(guiding);
  }
  if (sc::Image* h = Health_Image.get()) h->set_fill_amount(health_Bar_value);
  if (sc::Object* d = dashboard.get()) {
    bool inside = cam_on(inner_View_camera);
    if (d->active_self() != inside) d->set_active(inside);
  }
}

bool Player_Handler::passengers_waiting() const {
  // The search tests every collider of the scene: a stunt level, or a taxi level whose last
  // passenger has been delivered, has nobody to look for and would find nothing but scenery.
  Scene_Organiser* so = Game_Controller::Instance()->ref_Scene_Organiser.get();
  return !so || so->total_Passengers > 0;
}

void Player_Handler::FindPassenger(sc::Vec3 center, float radius) {
  sc::PhysicsSystem* phys = sc::PhysicsSystem::current();
  if (!phys) return;
  // Only the colliders tagged "passenger", in the order the full query would give them. Other
  // colliders only ever put scenery into Arrow_Target, which nothing reads, and asking the
  // physics world for everything in 10 km made this most of a taxi level's frame.
  phys->overlap_sphere(center, radius, "passenger", found_);
  for (sc::Collider* c : found_) {
    sc::Object* o = c->object();
    // One that has boarded (or been delivered) is no longer waited for.
    if (Passenger_Controller* pc = passenger_of(o); pc && pc->ref_passenger_picked) continue;
    far_from_player = glm::distance(transform().position(), o->transform.position());
    float d = far_from_player;
    if (d != 0 && d < near_to_player) {
      near_to_player = d;
      // One reset schedule is enough: the design adds one per find, which piles up a repeating
      // call every frame while the car closes in.
      if (!is_invoking("locate_Direction")) invoke_repeating([this] { locate_Direction(); }, 1.f, 2.f, "locate_Direction");
      Arrow_Target = o;
    }
  }
}

void Player_Handler::locate_Direction() { near_to_player = 1000; }

void Player_Handler::zone_countdown_step() {
  show_label(counter_timer, true);
  left_time -= sc::time::delta();
  coinsaddtime();
  cam(secondCamera, true);
  cam(firstCamera, false);
  cam(inner_View_camera, false);
  // Started when the count begins; restarting it every step would freeze it on its first pose.
  if (sc::Animator* an = zone_animator(camera_Parent)) {
    if (!an->enabled() || an->current_state() != "cameraAnim") {
      an->set_enabled(true);
      an->play("cameraAnim");
    }
  }
}

void Player_Handler::fixed_update() { zone_this_step_ = nullptr; }

void Player_Handler::on_trigger_stay(sc::Collider& other) {
  sc::Object* o = other.object();
  if (o->tag != "start" && o->tag != "dest") return;
  if (o == zone_this_step_) return;
  zone_this_step_ = o;
  if (o->tag == "start" && !is_passenger_in) {
    dont_LookAt = true;
    if (left_time <= 0) {
      show_label(counter_timer, false);
      is_passenger_out = false;
      dont_LookAt = false;
    } else {
      zone_countdown_step();
    }
  } else if (o->tag == "dest" && !is_passenger_out) {
    dont_LookAt = true;
    if (left_time <= 0) {
      is_passenger_out = true;
      show_label(counter_timer, false);
      is_passenger_in = false;
      sc::world().destroy(o);
      dont_LookAt = false;
      left_time = 4;
    } else {
      zone_countdown_step();
      // One pending return at a time, not one queued per physics step.
      if (!is_invoking("BackToMainCamera")) invoke([this] { BackToMainCamera(); }, 2.f, "BackToMainCamera");
    }
  }
}

void Player_Handler::on_trigger_exit(sc::Collider& other) {
  // Only the zones: a coin or a stunt trigger passed on the way must not switch the cameras back.
  const std::string& tag = other.object()->tag;
  if (tag != "start" && tag != "dest") return;
  show_label(counter_timer, false);
  dont_LookAt = false;
  cam(firstCamera, true);
  cam(secondCamera, false);
  cam(inner_View_camera, false);
  if (sc::Animator* an = zone_animator(camera_Parent)) an->set_enabled(false);
}

void Player_Handler::BackToMainCamera() {
  cam(firstCamera, true);
  cam(secondCamera, false);
  cam(inner_View_camera, false);
}

void Player_Handler::change_Camera() {
  if (cam_on(secondCamera)) return;
  if (cam_on(inner_View_camera)) {
    cam(firstCamera, true);
    cam(inner_View_camera, false);
  } else {
    cam(inner_View_camera, true);
    cam(firstCamera, false);
  }
  cam(secondCamera, false);
}

void Player_Handler::Maintocircle() {
  // With reduced motion the stunt is driven through under the chase camera (in slow motion still).
  if (sc::reduced_motion()) return;
  cam(circleCamera, true);
  cam(firstCamera, false);
  cam(inner_View_camera, false);
  cam(secondCamera, false);
}

void Player_Handler::circletoMain() {
  cam(circleCamera, false);
  cam(firstCamera, true);
  cam(inner_View_camera, false);
  cam(secondCamera, false);
}

void Player_Handler::coinsaddtime() {
  if (sc::Label* l = counter_timer.get()) set_themed_value(*l, whole_seconds(left_time));
}

void register_player_handler() {
  sc::register_component<Player_Handler>("Player_Handler", [](sc::TypeBuilder<Player_Handler>& b) {
    using P = Player_Handler;
    b.field("frontlite1", &P::frontlite1)
        .field("frontlite2", &P::frontlite2)
        .field("counter_timer", &P::counter_timer)
        .field("left_time", &P::left_time)
        .field("is_passenger_in", &P::is_passenger_in)
        .field("is_passenger_out", &P::is_passenger_out)
        .field("is_car_busy", &P::is_car_busy)
        .field("ref_player_distance", &P::ref_player_distance)
        .field("ref_Player_distance_text", &P::ref_Player_distance_text)
        .field("near_to_player", &P::near_to_player)
        .field("far_from_player", &P::far_from_player)
        .field("passenger_Drop_position", &P::passenger_Drop_position)
        .field("Arrow", &P::Arrow)
        .field("Arrow_Target", &P::Arrow_Target)
        .field("Arrow_park", &P::Arrow_park)
        .field("Arrow_Destination_Target", &P::Arrow_Destination_Target)
        .field("dont_LookAt", &P::dont_LookAt)
        .field("health_Bar_value", &P::health_Bar_value)
        .field("Health_Image", &P::Health_Image)
        .field("firstCamera", &P::firstCamera)
        .field("circleCamera", &P::circleCamera)
        .field("secondCamera", &P::secondCamera)
        .field("inner_View_camera", &P::inner_View_camera)
        .field("dashboard", &P::dashboard)
        .field("camera_Parent", &P::camera_Parent)
        .field("ispassengerinside", &P::ispassengerinside)
        .method("locate_Direction", &P::locate_Direction)
        .method("BackToMainCamera", &P::BackToMainCamera)
        .method("change_Camera", &P::change_Camera)
        .method("Maintocircle", &P::Maintocircle)
        .method("circletoMain", &P::circletoMain)
        .method("coinsaddtime", &P::coinsaddtime)
        .method("detect_Health", &P::detect_Health);
  });
}

}  // namespace game
