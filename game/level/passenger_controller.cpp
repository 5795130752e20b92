/*
 * Carries one taxi fare from waiting to walking away. update() drives it each frame: it finds the
 * driven car, then calls board() and later deliver() when the flags of that car's Player_Handler
 * allow. Those flags are shared by the level's passengers, so is_car_busy keeps a second one from
 * boarding. ref_passenger_picked and reached_passenger only go from false to true here, which
 * gives the order waiting, riding, delivered. A delivery can switch on the next hidden passenger
 * and set the flags up for it.
 */
#include "game/level/passenger_controller.h"

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/components.h"
#include "game/audio/sound_controller.h"
#include "game/core/game_controller.h"
#include "game/level/level_meta.h"
#include "game/level/player_handler.h"
#include "game/level/subtitles.h"
#include "game/level/scene_organiser.h"
#include "game/level/vortel.h"

namespace game {

namespace {
constexpr float kBoardingDistance = 2;
constexpr float kWalkSpeed = 2;

// Walks the children directly, parent before child, so switched-off passengers are found too and
// the list is in hierarchy order.
void collect(sc::Object* o, std::vector<Passenger_Controller*>& out) {
  if (auto* pc = o->get_component<Passenger_Controller>()) out.push_back(pc);
  for (auto& ch : o->children()) collect(ch.get(), out);
}
}  // namespace

void Passenger_Controller::awake() { find_car(); }

// Leaves ref_player as it was while no organiser is registered; update() then tries again next
// frame. Game_Controller must already exist.
void Passenger_Controller::find_car() {
  Game_Controller* gc = Game_Controller::Instance();
  seleted_Car = gc->active_Car_no;
  if (Scene_Organiser* so = gc->ref_Scene_Organiser.get()) ref_player = so->car(seleted_Car);
}

// Null when the car is gone or has no Player_Handler, so callers must test the result.
Player_Handler* Passenger_Controller::handler() const {
  sc::Object* car = ref_player.get();
  return car ? car->get_component<Player_Handler>() : nullptr;
}

void Passenger_Controller::update() {
  // A passenger shown with its level is created before the organiser registers (the level is
  // switched on while the scene loads), so the car is looked up again until it is known.
  if (!ref_player.alive()) find_car();
  sc::Object* car = ref_player.get();
  Player_Handler* ph = handler();
  if (!car || !ph) return;
  sc::Vec3 me = transform().position();
  sc::Vec3 there = car->transform.position();
  if (!ref_passenger_picked) {
    sc::Vec3 level_target{there.x, me.y, there.z};  // turns about the vertical only
    // With the car exactly above or below the passenger there is no direction to turn to, so the
    // turn is left out.
    if (glm::distance(level_target, me) > 1e-4f) transform().look_at(level_target);
  }
  // Height counts in this distance, unlike in the turn above.
  near_to_car = glm::distance(me, there);
  if (!ref_passenger_picked && near_to_car < kBoardingDistance && ph->is_passenger_in && !ph->is_car_busy) board(ph);
  // Tested after boarding in the same frame, so a leftover is_passenger_out would deliver a
  // passenger the moment it boards.
  if (ph->is_passenger_out && ref_passenger_picked && !reached_passenger) deliver(ph);
  // Walks off once delivered (the handler may already be waiting for the next passenger).
  if (reached_passenger) {
    // Asked for only while another clip plays, so the fade is not begun anew each frame.
    if (auto* anim = object()->get_component_in_children<sc::Animation>(); anim && !anim->is_playing("walk"))
      anim->cross_fade("walk");
    transform().translate(transform().forward() * (kWalkSpeed * sc::time::delta()));
  }
}

// Needs a live ref_player, which update() has checked just before.
void Passenger_Controller::board(Player_Handler* ph) {
  // Once a destination is shown, Player_Handler guides to it instead of to the passenger.
  if (sc::Object* d = ref_self_Dest_POS.get()) d->set_active(true);
  sc::Object* car = ref_player.get();
  object()->set_parent(car);
  // The car may drive now, but a passenger met during the countdown does not release it early.
  Vortel* run = car->get_component<Vortel>();
  if (auto* rb = car->get_component<sc::Rigidbody>(); rb && (!run || run->b == 0)) rb->set_kinematic(false);
  ph->is_car_busy = true;
  ref_passenger_picked = true;
  invoke([this] { activefalsepassenger(); }, 1.f, "activefalsepassenger");
}

// Marks the passenger as delivered first; update() tests that flag, so the fare is paid once.
void Passenger_Controller::deliver(Player_Handler* ph) {
  reached_passenger = true;
  if (Sound_Controller* s = Game_Controller::Instance()->ref_soundController.get())
    if (sc::AudioSource* bg = s->ref_AudioSourceBG.get()) {
      if (!thankyou_sound.empty()) bg->play_one_shot(thankyou_sound);
      if (!money_Collect_sound.empty()) bg->play_one_shot(money_Collect_sound);
    }
  // Outside the audio checks, so the subtitle does not depend on there being a sound source.
  Subtitles::say(thankyou_sound);
  Scene_Organiser* so = Game_Controller::Instance()->ref_Scene_Organiser.get();
  if (so) {
    so->add_time(ref_self_Bonus);
    so->add_Cash(ref_self_Reward_Cash);
  }
  // Brings back the body that activefalsepassenger() hid for the ride.
  if (sc::Object* skin = ref_passenger_skin.get()) skin->set_active(true);
  // Detached before it is placed, so the car no longer carries it along when it drives on.
  object()->set_parent(nullptr);
  if (sc::Object* drop = ph->passenger_Drop_position.get())
    transform().set_position_rotation(drop->transform.position(), drop->transform.rotation());
  ph->is_car_busy = false;
  invoke([this] { goAway(); }, 3.f, "goAway");
  // Later passengers: while the level has passengers left, the car takes the next one, which
  // waits hidden below the level object until now.
  if (so && so->total_Passengers > 0 && show_next_passenger(this)) {
    // Lets the next passenger board without another start zone, and clears the flag that would
    // deliver it at once.
    ph->is_passenger_in = true;
    ph->is_passenger_out = false;
  }
}

Passenger_Controller* show_next_passenger(Passenger_Controller* delivered) {
  Game_Controller* gc = Game_Controller::Instance();
  Scene_Organiser* so = gc->ref_Scene_Organiser.get();
  Level_Meta* level = so ? so->ref_selected_level_Meta.get() : nullptr;
  if (!level) return nullptr;
  std::vector<Passenger_Controller*> all;
  collect(level->object(), all);
  for (Passenger_Controller* pc : all) {
    if (pc == delivered || pc->reached_passenger || pc->ref_passenger_picked) continue;
    // Passes over a passenger that is already shown, even one still waiting.
    if (pc->object()->active_self()) continue;
    pc->object()->set_active(true);
    return pc;
  }
  return nullptr;
}

void Passenger_Controller::activefalsepassenger() {
  if (sc::Object* skin = ref_passenger_skin.get()) skin->set_active(false);
  // The car may have gone during the one-second delay, hence the check.
  if (Player_Handler* ph = handler()) ph->ispassengerinside = true;
}

// Changes the position only; the passenger keeps its heading and update() goes on walking it.
void Passenger_Controller::goAway() {
  if (sc::Object* out = Passenger_out_position.get()) transform().set_position(out->transform.position());
}

void register_passenger_controller() {
  // The strings are the names scene data uses for these members, so their spelling has to stay,
  // "seleted_Car" included.
  sc::register_component<Passenger_Controller>("Passenger_Controller", [](sc::TypeBuilder<Passenger_Controller>& b) {
    using P = Passenger_Controller;
    b.field("ref_self_Starting_POS", &P::ref_self_Starting_POS)
        .field("ref_self_Dest_POS", &P::ref_self_Dest_POS)
        .field("ref_self_Bonus", &P::ref_self_Bonus)
        .field("ref_passenger_picked", &P::ref_passenger_picked)
        .field("ref_self_Reward_Cash", &P::ref_self_Reward_Cash)
        .field("ref_player", &P::ref_player)
        .field("ref_passenger_skin", &P::ref_passenger_skin)
        .field("Passenger_out_position", &P::Passenger_out_position)
        .field("lets_Go_sound", &P::lets_Go_sound)
        .field("thankyou_sound", &P::thankyou_sound)
        .field("money_Collect_sound", &P::money_Collect_sound)
        .field("reached_passenger", &P::reached_passenger)
        .field("near_to_car", &P::near_to_car)
        .field("seleted_Car", &P::seleted_Car)
        .method("activefalsepassenger", &P::activefalsepassenger)
        .method("goAway", &P::goAway);
  });
}

}  // namespace game
