/*
 * Runs a hunt from its animals to its result. At the start the controller finds the level, counts
 * the targets and listens to the animals' health; a kill reported there raises the counters and
 * pays for targets. Each update refreshes the labels from those counters, then ends the level once
 * the targets are down and the bomb, if there is one, is defused. The bomb works by itself from
 * the driven car's place and speed, and the controller reads only its defused flag. The level is
 * looked up once, so the picked one has to be switched on by then.
 */
#include "game/hunt/hunt_controller.h"

#include <algorithm>

#include "engine/combat/damage.h"
#include "engine/core/world.h"
#include "engine/physics/components.h"
#include "engine/store/prefs.h"
#include "game/audio/sound_controller.h"
#include "game/core/game_controller.h"
#include "game/hunt/animal.h"
#include "game/hunt/hunt_level.h"
#include "game/hunt/roof_gun.h"
#include "game/hunt/ui_controller.h"
#include "game/level/driven_car.h"
#include "game/level/scene_organiser.h"
#include "game/level/vehicle_controller.h"
#include "game/locale/themed_text.h"

namespace game {

namespace {
std::string key(const std::string& identifier) { return "key_" + identifier; }
// "Animals Hunted : 3" in the saved language: the identifier's words and the count.
void show_count(const sc::Ref<sc::Label>& l, const char* identifier, const std::string& count) {
  if (sc::Label* label = l.get()) show_themed(*label, "key_hunt_count", {themed_words(key(identifier)), count});
}
// The hunt opens the animals of the picker as levels of the first mission.
constexpr int kHuntMission = 1;

// Walks the subtree depth first, parent before children, and makes no test for active objects.
void collect(sc::Object* o, std::vector<Hunt_Animal*>& out) {
  if (auto* a = o->get_component<Hunt_Animal>()) out.push_back(a);
  for (auto& c : o->children()) collect(c.get(), out);
}
}  // namespace

void Hunt_Controller::used_text_keys(std::vector<std::string>& out) const {
  out.insert(out.end(), {"key_remainingtime", "key_hunted_of", "key_hunted", "key_bullets_count"});
}

Hunt_Level* Hunt_Controller::level() const { return level_.get(); }

// The gun is looked up on each call and not kept, so with no driven car or no gun the count is 0.
int Hunt_Controller::bullets_used() const {
  Roof_Gun* gun = player_gun();
  return gun ? gun->shots_fired() : 0;
}

// Null covers three cases alike: no level, no bomb in the level, or an object without the
// component. update() takes null as nothing left to defuse.
Hunt_Bomb* Hunt_Controller::bomb() const {
  Hunt_Level* lv = level_.get();
  sc::Object* b = lv ? lv->ref_bomb.get() : nullptr;
  return b ? b->get_component<Hunt_Bomb>() : nullptr;
}

void Hunt_Controller::start() {
  // The organiser of the levels has switched on the picked one when the scene woke.
  level_ = sc::world().find_component<Hunt_Level>();
  Hunt_Level* lv = level_.get();
  UIController* ui = ref_UIController.get();
  // Without a level nothing below is set up, and update() stops at its own check of level_.
  if (!lv) return;
  if (ui) ui->oxygen_Value = lv->hunt_Time;
  // The cars' taxi arrow points at passengers; a hunt has none.
  if (sc::Object* car = driven_car())
    if (sc::Object* arrow = car->find_child("Arrow")) arrow->set_active(false);
  std::vector<Hunt_Animal*> animals;
  collect(lv->object(), animals);
  for (Hunt_Animal* a : animals) {
    // The flag adds 0 or 1, so four animals with three targets among them add 3.
    targets_ += a->is_target;
    sc::Damageable* hp = a->object()->get_component<sc::Damageable>();
    if (!hp) continue;
    // The listener holds a reference it can test, since the animal may be gone when the event
    // comes. It also captures this controller, so the token is kept for on_destroy().
    sc::Ref<Hunt_Animal> who(a);
    int token = hp->add_listener([this, who](const sc::DamageEvent& e) {
      if (e.killed && who) on_kill(who.get());
    });
    watched_.push_back({hp, token});
  }
  std::string hint;
  // The line break goes in only when text already stands before it, so no empty line opens or ends
  // the prompt.
  for (const std::string& id : lv->hint_Texts) hint += (hint.empty() ? "" : "\n") + themed_words(key(id));
  if (sc::Label* l = ref_hint_Text.get()) show_themed_words(*l, hint);
  if (ui && ui->ref_skip)
    invoke([this] {
      if (UIController* u = ref_UIController.get())
        if (sc::Object* p = u->ref_skip.get()) p->set_active(false);
    }, hint_Seconds, "hide_hint");
}

// Every animal killed counts in kills_, but only targets bring gold and progress: after two
// targets and one other animal, kills_ is 3 and target_kills_ is 2.
void Hunt_Controller::on_kill(Hunt_Animal* a) {
  ++kills_;
  if (!a->is_target) return;
  ++target_kills_;
  if (Scene_Organiser* so = ref_Scene_Organiser.get(); so && level_) so->add_Cashh(level_->kill_Reward);
}

// Leaves before setting completed_ when the interface is missing or already holds a result, so a
// second result can't follow the first and no reward is paid.
void Hunt_Controller::complete() {
  UIController* ui = ref_UIController.get();
  if (!ui || ui->ref_gameStatus != UIController::None) return;
  completed_ = true;
  ui->GameCompleted();
  Hunt_Level* lv = level_.get();
  if (Scene_Organiser* so = ref_Scene_Organiser.get(); so && lv) so->add_Cashh(lv->completion_Reward);
  // The next animal opens: the picker shows an animal as open when its position is below the
  // first mission's open-level count.
  const int n = lv ? lv->ref_level_Info.level_No : Game_Controller::Instance()->selected_Level;
  const std::string k = mission_levels_key(kHuntMission);
  // Saved progress only rises, and this stores at most 11. Finishing level 3 with 2 saved stores
  // 4; replaying level 1 with 4 saved changes nothing, as 2 is below 4.
  if (sc::prefs::get_int(k, 1) < std::min(n + 1, 11)) sc::prefs::set_int(k, std::min(n + 1, 11));
}

// Text is rebuilt only when a counter has changed. The shown values begin at -1, which no counter
// takes, so the first call fills the labels even with all counts at 0.
void Hunt_Controller::show_counts() {
  const int bullets = bullets_used();
  if (bullets == shown_bullets_ && kills_ == shown_kills_ && target_kills_ == shown_targets_) return;
  shown_bullets_ = bullets;
  shown_kills_ = kills_;
  shown_targets_ = target_kills_;
  // This label sets targets down against the level's total, as in 2/5; the result panels give all
  // animals killed.
  show_count(ref_kills_Text, "animalkilled", std::to_string(target_kills_) + "/" + std::to_string(targets_));
  show_count(ref_complete_Kills, "animalkilled", std::to_string(kills_));
  show_count(ref_failed_Kills, "animalkilled", std::to_string(kills_));
  show_count(ref_complete_Bullets, "bulletsused", std::to_string(bullets));
  show_count(ref_failed_Bullets, "bulletsused", std::to_string(bullets));
}

void Hunt_Controller::update() {
  show_counts();
  if (completed_ || !level_) return;
  // With no targets the second test would hold at once, 0 of 0, so the first keeps such a level
  // from completing.
  if (targets_ > 0 && target_kills_ >= targets_) {
    Hunt_Bomb* b = bomb();
    if (!b || b->defused) complete();
  }
}

// Turns a held jump flag into one impulse. jump_seen_ is set before the ground check, so a press
// made in the air is used up, and only a step with can_Jump off arms the jump again.
void Hunt_Controller::fixed_update() {
  UIController* ui = ref_UIController.get();
  if (!ui) return;
  if (!ui->can_Jump) {
    jump_seen_ = false;
    return;
  }
  if (jump_seen_) return;
  jump_seen_ = true;
  sc::Object* car = driven_car();
  if (!car) return;
  auto* vc = car->get_component<Vehicle_Controller>();
  // The impulse is scaled by the mass so that heavy and light cars gain the same speed: 1200 kg at
  // a jump_Speed of 5 takes 6000 N·s and gains 5 m/s.
  auto* rb = car->get_component<sc::Rigidbody>();
  // Only from the ground: a car in the air does not jump again.
  if (rb && !rb->is_kinematic() && (!vc || vc->wheels_on_ground() > 0)) rb->add_impulse({0, rb->mass * jump_Speed, 0});
}

// The listeners capture this controller, so they must come off before it goes. Health components
// that are already gone are passed over.
void Hunt_Controller::on_destroy() {
  for (Watched& w : watched_)
    if (sc::Damageable* d = w.hp.get()) d->remove_listener(w.token);
  watched_.clear();
}

// ---------------------------------------------------------------- the bomb

void Hunt_Bomb::start() {
  if (Sound_Controller* s = Game_Controller::Instance()->ref_soundController.get()) s->ref_bomb_Planted();
}

// Arriving beside the bomb starts the ring, leaving or driving on resets it, and a full ring ends
// the work for good. Distance and speed must both hold: with the default limits a car 5 m away
// counts at 0.4 m/s but not at 3 m/s.
void Hunt_Bomb::update() {
  if (defused) return;
  UI_helpingHand* hand = Game_Controller::Instance()->ref_UIHelpingHand.get();
  sc::Object* car = driven_car();
  if (!hand || !car) return;
  // A car without a rigid body keeps speed 0 and so counts as standing.
  float speed = 0;
  if (auto* rb = car->get_component<sc::Rigidbody>()) speed = rb->speed();
  const bool beside = glm::length(car->transform.position() - transform().position()) <= defuse_Distance && speed < stop_Speed;
  if (beside && !defusing_) {
    // Kept full when it gets there, so that this bomb sees the full ring however the frame's
    // steps fall.
    defusing_ = true;
    hand->isFinished = true;
    hand->show_helpingLoader();
  } else if (!beside && defusing_) {
    defusing_ = false;
    hand->reset_helpingLoader();
    return;
  }
  // The ring belongs to the shared helping hand, so its fill means something here only while this
  // bomb has started it.
  if (!defusing_) return;
  sc::Image* ring = hand->helping_Loader.get();
  if (ring && ring->fill_amount() >= 1) {
    defused = true;
    defusing_ = false;
    hand->isFinished = false;  // the ring empties and hides itself now
    if (sc::MeshRenderer* lamp = ref_lamp.get()) lamp->color = defused_Color;
    if (Sound_Controller* s = Game_Controller::Instance()->ref_soundController.get()) s->ref_bomb_Difused();
  }
}

// Each enabling cancels the pending hide and starts the full time again, so an earlier timer can't
// cut a new flash short.
void Hunt_Flash::on_enable() {
  cancel_invoke("hide");
  invoke([this] { object()->set_active(false); }, seconds, "hide");
}

void register_hunt_controller() {
  sc::register_component<Hunt_Controller>("Hunt_Controller", [](sc::TypeBuilder<Hunt_Controller>& b) {
    using H = Hunt_Controller;
    b.field("ref_UIController", &H::ref_UIController)
        .field("ref_Scene_Organiser", &H::ref_Scene_Organiser)
        .field("ref_kills_Text", &H::ref_kills_Text)
        .field("ref_hint_Text", &H::ref_hint_Text)
        .field("ref_complete_Kills", &H::ref_complete_Kills)
        .field("ref_complete_Bullets", &H::ref_complete_Bullets)
        .field("ref_failed_Kills", &H::ref_failed_Kills)
        .field("ref_failed_Bullets", &H::ref_failed_Bullets)
        .field("hint_Seconds", &H::hint_Seconds)
        .field("jump_Speed", &H::jump_Speed);
  });
  // Unlike defusing_, defused is registered as a field; a bomb that has it set does nothing in
  // update().
  sc::register_component<Hunt_Bomb>("Hunt_Bomb", [](sc::TypeBuilder<Hunt_Bomb>& b) {
    b.field("defuse_Distance", &Hunt_Bomb::defuse_Distance)
        .field("stop_Speed", &Hunt_Bomb::stop_Speed)
        .field("ref_lamp", &Hunt_Bomb::ref_lamp)
        .field("defused_Color", &Hunt_Bomb::defused_Color)
        .field("defused", &Hunt_Bomb::defused);
  });
  sc::register_component<Hunt_Flash>("Hunt_Flash", [](sc::TypeBuilder<Hunt_Flash>& b) {
    b.field("seconds", &Hunt_Flash::seconds);
  });
}

}  // namespace game
