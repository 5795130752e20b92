/*
 * Drives the hunted animals with a small state machine on top of a movement layer. Each frame
 * Hunt_Animal::update swings the legs and, by state, gives orders such as move_to, follow or halt;
 * Animal_Navigator passes them to the NavAgent and ends a walk on arrival or stall. The two meet
 * in the Animal_Enemy_Handler, whose near flag both starts a carnivore's chase and tells whether a
 * follow still runs. Damage events change the state outside update, and death is final.
 */
#include "game/hunt/animal.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/components.h"
#include "game/core/game_controller.h"
#include "game/hunt/ui_controller.h"
#include "game/level/driven_car.h"

namespace game {

namespace {
// The box of an object's first solid collider (its body, not a trigger around it).
bool body_bounds(sc::Object* o, sc::Bounds* out) {
  // Colliders that are not running are skipped too; when none qualifies, *out is left untouched.
  for (auto& comp : o->components())
    if (auto* c = dynamic_cast<sc::Collider*>(comp.get()); c && !c->is_trigger() && c->running()) {
      *out = c->bounds();
      return true;
    }
  return false;
}

// The gap between two objects' solid bodies, or between their positions when either has none.
float body_gap(sc::Object* a, sc::Object* b) {
  sc::Bounds ba, bb;
  if (!body_bounds(a, &ba) || !body_bounds(b, &bb)) return glm::length(b->transform.position() - a->transform.position());
  // Clearance per axis, with overlap clamped to 0: boxes 3 m apart on x, 4 m on z and overlapping
  // in height are 5 m apart, and touching boxes give 0.
  const sc::Vec3 d = glm::max(glm::max(ba.min - bb.max, bb.min - ba.max), sc::Vec3(0));
  return glm::length(d);
}

// Height is dropped so that a slope or a raised pivot does not keep an animal from arriving.
float flat_distance(const sc::Vec3& a, const sc::Vec3& b) {
  sc::Vec3 d = a - b;
  d.y = 0;
  return glm::length(d);
}
}  // namespace

// ---------------------------------------------------------------- the navigator

void Animal_Navigator::awake() {
  agent_ = object()->get_component<sc::NavAgent>();
  handler_ = object()->get_component<Animal_Enemy_Handler>();
}

void Animal_Navigator::move_to(const sc::Vec3& point, float speed) {
  following_ = false;
  if (Animal_Enemy_Handler* h = handler_.get()) h->isEnemy_Near_to_Player = false;
  sc::NavAgent* a = agent();
  if (!a) return;
  a->speed = speed;
  // A previous follow leaves a distance of several metres here, which would stop the animal short
  // of the point.
  a->stopping_distance = 0;
  a->set_destination(point);
  goal_ = point;
  moving_ = true;
  still_ = 0;
}

// Only the speed goes to the agent; the target goes to the handler. Without a target or handler
// the animal halts, so arrived() turns true and the caller can give a new order.
void Animal_Navigator::follow(sc::Object* target, float speed) {
  Animal_Enemy_Handler* h = handler_.get();
  if (!target || !h) {
    halt();
    return;
  }
  h->Enemy_Destination = target;
  h->isEnemy_Near_to_Player = true;
  if (sc::NavAgent* a = agent()) a->speed = speed;
  following_ = true;
  moving_ = false;
  still_ = 0;
}

void Animal_Navigator::halt() {
  following_ = false;
  moving_ = false;
  if (Animal_Enemy_Handler* h = handler_.get()) h->isEnemy_Near_to_Player = false;
  if (sc::NavAgent* a = agent()) a->stop();
}

// Reaching the target does not end a follow; only a lowered flag or a lost target does. That is
// why bite_if_touching calls halt itself.
bool Animal_Navigator::arrived() const {
  if (following_) {
    const Animal_Enemy_Handler* h = handler_.get();
    return !h || !h->isEnemy_Near_to_Player || !h->Enemy_Destination.get();
  }
  return !moving_;
}

float Animal_Navigator::current_speed() const {
  const sc::NavAgent* a = agent();
  if (!a) return 0;
  sc::Vec3 v = a->velocity();
  v.y = 0;
  return glm::length(v);
}

// The agent is stopped while it is still enabled, then switched off.
void Animal_Navigator::let_go() {
  halt();
  // Out of the crowd: the others no longer step round it, and it no longer holds its body.
  if (sc::NavAgent* a = agent()) a->set_enabled(false);
}

void Animal_Navigator::update() {
  sc::NavAgent* a = agent();
  if (!a || sc::time::delta() <= 0) return;
  if (following_) {
    const Animal_Enemy_Handler* h = handler_.get();
    sc::Object* target = h ? h->Enemy_Destination.get() : nullptr;
    if (!target) return;
    // Stops where the bodies are follow_Gap apart: the centres' distance less the gap between
    // the bodies along the way they meet now, plus the gap wanted.
    const float centres = flat_distance(target->transform.position(), transform().position());
    // With centres 6 m apart and bodies 2 m apart, the agent stops at 4 + 0.4 = 4.4 m between
    // centres. The clamp is needed because the body gap counts height and the centre distance does
    // not, so the difference can be negative.
    a->stopping_distance = std::max(centres - body_gap(object(), target), 0.f) + follow_Gap;
    return;
  }
  if (!moving_) return;
  if (flat_distance(goal_, transform().position()) <= arrive_Distance) {
    moving_ = false;
    a->stop();
    return;
  }
  // Any frame at 0.1 m/s or faster resets the count, so only an unbroken standstill ends the walk.
  still_ = current_speed() < 0.1f ? still_ + sc::time::delta() : 0.f;
  if (still_ >= stall_Seconds) {
    moving_ = false;
    a->stop();
  }
}

// ---------------------------------------------------------------- the animal

void Hunt_Animal::awake() {
  // Animal_Movement is not itself a component type, so it is found by a cast; the first match is
  // used.
  for (auto& c : object()->components())
    if (auto* m = dynamic_cast<Animal_Movement*>(c.get())) {
      mover_ = m;
      break;
    }
  senses_ = object()->get_component<Animal_Enemy_Handler>();
  hp_ = object()->get_component<sc::Damageable>();
  // The listener captures this, so its id is kept for on_destroy to remove it.
  if (sc::Damageable* d = hp_.get()) listener_ = d->add_listener([this](const sc::DamageEvent& e) { on_hit(e); });
}

void Hunt_Animal::on_destroy() {
  if (sc::Damageable* d = hp_.get()) d->remove_listener(listener_);
}

void Hunt_Animal::start() {
  // Every roam is measured from this spot, not from where the last one ended, so the animal does
  // not drift away.
  home_ = transform().position();
  pause_ = sc::world().random_value() * 2;
}

sc::Object* Hunt_Animal::car() const { return driven_car(); }

float Hunt_Animal::gap_to_car(sc::Object* c) const { return body_gap(object(), c); }

void Hunt_Animal::play(const std::string& clip) {
  if (clip.empty()) return;
  if (auto* a = object()->get_component<sc::AudioSource>()) a->play_one_shot(clip);
}

void Hunt_Animal::roam() {
  if (!mover_) return;
  sc::World& w = sc::world();
  // The square root spreads points evenly over the disc; without it they would crowd around home.
  // A random value of 0.25 gives half the radius, 12.5 m of 25, which encloses a quarter of the
  // area.
  const float a = w.random_value() * 6.2831853f, r = roam_Radius * std::sqrt(w.random_value());
  mover_->move_to(home_ + sc::Vec3(std::cos(a) * r, 0, std::sin(a) * r), walk_Speed);
  // Set on departure but counted down only after arrival, so the animal stands 1 to 3 s at the far
  // end.
  pause_ = 1 + 2 * w.random_value();
}

void Hunt_Animal::chase() {
  state_ = kChase;
  // The first bite comes only after 0.3 s within reach, not on contact.
  bite_wait_ = 0.3f;
  if (mover_) mover_->follow(car(), run_Speed);
}

void Hunt_Animal::flee() {
  state_ = kFlee;
  flee_left_ = flee_Time;
  // While fleeing, pause_ is the time until the next change of direction; 0 makes the next update
  // pick one at once. Another hit restarts the full flee_Time.
  pause_ = 0;
}

void Hunt_Animal::on_hit(const sc::DamageEvent& e) {
  if (state_ == kDead) return;
  if (e.killed) {
    die(e);
    return;
  }
  play(hurt_Clip);
  if (carnivore || angry_When_Hit) {
    // Restarting a running chase would reset bite_wait_ on every hit.
    if (state_ != kChase) chase();
  } else {
    flee();
  }
}

void Hunt_Animal::die(const sc::DamageEvent& e) {
  state_ = kDead;
  // Must come before the body turns dynamic, or the agent and physics would both move it.
  if (mover_) mover_->let_go();
  play(death_Clip);
  // Falls over where it stood, pushed the way the killing shot went.
  if (auto* rb = object()->get_component<sc::Rigidbody>()) {
    rb->set_kinematic(false);
    const sc::Vec3 fwd = transform().forward();
    // A roll about the forward axis, to either side with equal chance.
    rb->set_angular_velocity(fwd * (sc::world().random_value() < 0.5f ? 2.5f : -2.5f));
    // Scaling by mass cancels the weight: every animal gains the same speed, 1 m/s of it upward.
    rb->add_impulse(e.direction * (rb->mass * 1.5f) + sc::Vec3(0, rb->mass * 1.0f, 0));
  }
}

void Hunt_Animal::bite_if_touching(float dt) {
  sc::Object* c = car();
  if (!c) return;
  if (gap_to_car(c) > attack_Range) {
    // Needed only after a bite's halt; a follow still running goes on by itself.
    if (mover_ && mover_->arrived()) mover_->follow(c, run_Speed);
    return;
  }
  if (mover_) mover_->halt();
  bite_wait_ -= dt;
  if (bite_wait_ > 0) return;
  // The interval restarts before the status check, so a bite refused because the game is not in
  // status None still uses up its turn.
  bite_wait_ = attack_Interval;
  UIController* ui = Game_Controller::Instance()->ref_UIController.get();
  if (!ui || ui->ref_gameStatus != UIController::None) return;
  ui->damage_HealthBAR(attack_Damage);
  ++bites_;
  play(attack_Clip);
}

void Hunt_Animal::swing_legs(float dt) {
  const float speed = mover_ ? mover_->current_speed() : 0.f;
  // Swing in degrees: at walk_Speed 22, and at most 33, since a run of 8 m/s over a walk of 2.5
  // gives 3.2 and is capped at 1.5.
  const float amount = std::min(speed / std::max(walk_Speed, 0.1f), 1.5f) * 22.f;
  if (amount < 0.01f && legs_at_rest_) return;  // standing: the legs hang straight already
  legs_at_rest_ = amount < 0.01f;
  // The phase grows 2.2 radians per metre, not per second, so the stride keeps its length at any
  // speed.
  leg_phase_ += dt * speed * 2.2f;
  // A turn about the leg's own x axis.
  const float angle = glm::radians(amount * std::sin(leg_phase_));
  const sc::Quat forward = glm::angleAxis(angle, sc::Vec3(1, 0, 0)), back = glm::angleAxis(-angle, sc::Vec3(1, 0, 0));
  for (size_t i = 0; i < ref_legs.size(); ++i)
    if (sc::Object* leg = ref_legs[i].get()) leg->transform.set_local_rotation(i == 0 || i == 3 ? forward : back);  // diagonal pairs together
}

void Hunt_Animal::update() {
  if (state_ == kDead) return;
  const float dt = sc::time::delta();
  if (dt <= 0) return;
  swing_legs(dt);
  sc::Object* c = car();
  // With no car the distance is huge, so range tests count it as out of reach.
  const float dist = c ? glm::length(c->transform.position() - transform().position()) : 1e9f;
  switch (state_) {
    case kRoam:
      if (carnivore && senses_ && senses_->isEnemy_Near_to_Player) {
        chase();
        break;
      }
      if (mover_ && mover_->arrived()) {
        pause_ -= dt;
        if (pause_ <= 0) roam();
      }
      break;
    case kChase:
      if (!c || dist > give_Up_Range) {
        state_ = kRoam;
        // move_to also lowers the handler's near flag; left raised, it would send a carnivore back
        // into the chase on the next frame.
        if (mover_) mover_->move_to(home_, walk_Speed);
        break;
      }
      bite_if_touching(dt);
      break;
    case kFlee:
      flee_left_ -= dt;
      if (flee_left_ <= 0 || !c) {
        state_ = kRoam;
        // The last flight leg is still walked to its end; then the animal stands 1 s before it
        // roams near home again.
        pause_ = 1;
        break;
      }
      pause_ -= dt;
      if (pause_ <= 0 && mover_) {
        sc::Vec3 away = transform().position() - c->transform.position();
        away.y = 0;
        const float len = glm::length(away);
        // Standing exactly on the car gives no direction to divide by, so it runs the way it
        // faces.
        away = len > 1e-3f ? away / len : transform().forward();
        // 25 m is more than it covers at 8 m/s before the next choice a second later, so it does
        // not stop between legs.
        mover_->move_to(transform().position() + away * 25.f, run_Speed);
        pause_ = 1;
      }
      break;
    case kDead:
      break;
  }
}

void register_animals() {
  sc::register_component<Animal_Navigator>("Animal_Navigator", [](sc::TypeBuilder<Animal_Navigator>& b) {
    b.field("arrive_Distance", &Animal_Navigator::arrive_Distance)
        .field("follow_Gap", &Animal_Navigator::follow_Gap)
        .field("stall_Seconds", &Animal_Navigator::stall_Seconds);
  });
  sc::register_component<Hunt_Animal>("Hunt_Animal", [](sc::TypeBuilder<Hunt_Animal>& b) {
    using A = Hunt_Animal;
    // Only tuning values, clips and legs are exposed; state, home and timers are set at run time.
    b.field("species", &A::species)
        .field("carnivore", &A::carnivore)
        .field("angry_When_Hit", &A::angry_When_Hit)
        .field("is_target", &A::is_target)
        .field("walk_Speed", &A::walk_Speed)
        .field("run_Speed", &A::run_Speed)
        .field("roam_Radius", &A::roam_Radius)
        .field("give_Up_Range", &A::give_Up_Range)
        .field("attack_Range", &A::attack_Range)
        .field("attack_Damage", &A::attack_Damage)
        .field("attack_Interval", &A::attack_Interval)
        .field("flee_Time", &A::flee_Time)
        .field("ref_legs", &A::ref_legs)
        .field("attack_Clip", &A::attack_Clip)
        .field("hurt_Clip", &A::hurt_Clip)
        .field("death_Clip", &A::death_Clip);
  });
}

}  // namespace game
