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
float yaw_of(const sc::Vec3& d) { return glm::degrees(std::atan2(d.x, d.z)); }

// The box of an object's first solid collider (its body, not a trigger around it).
bool body_bounds(sc::Object* o, sc::Bounds* out) {
  for (auto* c : o->get_components<sc::Collider>())
    if (!c->is_trigger() && c->running()) {
      *out = c->bounds();
      return true;
    }
  return false;
}
}  // namespace

// ---------------------------------------------------------------- the walker

void Animal_Walker::move_to(const sc::Vec3& point, float speed) {
  goal_ = point;
  target_ = nullptr;
  speed_ = speed;
  moving_ = true;
}

void Animal_Walker::follow(sc::Object* target, float speed) {
  target_ = target;
  speed_ = speed;
  moving_ = target != nullptr;
}

void Animal_Walker::halt() {
  moving_ = false;
  target_ = nullptr;
}

bool Animal_Walker::arrived() const { return !moving_; }

void Animal_Walker::fixed_update() {
  moved_speed_ = 0;
  if (!moving_) return;
  const float dt = sc::time::delta();
  sc::Transform& t = transform();
  const sc::Vec3 pos = t.position();
  sc::Object* target = target_.get();
  if (!target_.is_null() && !target) {
    moving_ = false;  // what it followed is gone
    return;
  }
  sc::Vec3 to = (target ? target->transform.position() : goal_) - pos;
  to.y = 0;
  const float dist = glm::length(to);
  if (!target && dist <= arrive_Distance) {
    moving_ = false;
    return;
  }
  if (dist < 1e-4f) return;
  // Turns toward the goal at its turning speed and walks the way it faces, slowly while it
  // faces away, so it goes round in an arc rather than sliding sideways.
  const float want = yaw_of(to), have = yaw_of(t.forward());
  const float turn = std::clamp(std::remainder(want - have, 360.f), -turn_Speed * dt, turn_Speed * dt);
  const float yaw = have + turn;
  const float facing = std::cos(glm::radians(std::remainder(want - yaw, 360.f)));
  const float step = std::min(speed_ * dt * std::max(facing, 0.2f), dist);
  const sc::Vec3 fwd{std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))};
  t.set_position_rotation(pos + fwd * step, sc::euler_to_quat({0, yaw, 0}));
  moved_speed_ = dt > 0 ? step / dt : 0;
}

// ---------------------------------------------------------------- the animal

void Hunt_Animal::awake() {
  for (auto& c : object()->components())
    if (auto* m = dynamic_cast<Animal_Movement*>(c.get())) {
      mover_ = m;
      break;
    }
  hp_ = object()->get_component<sc::Damageable>();
  if (sc::Damageable* d = hp_.get()) listener_ = d->add_listener([this](const sc::DamageEvent& e) { on_hit(e); });
}

void Hunt_Animal::on_destroy() {
  if (sc::Damageable* d = hp_.get()) d->remove_listener(listener_);
}

void Hunt_Animal::start() {
  home_ = transform().position();
  pause_ = sc::world().random_value() * 2;
}

sc::Object* Hunt_Animal::car() const { return driven_car(); }

float Hunt_Animal::gap_to_car(sc::Object* c) const {
  sc::Bounds a, b;
  if (!body_bounds(object(), &a) || !body_bounds(c, &b)) {
    return glm::length(c->transform.position() - transform().position());
  }
  const sc::Vec3 d = glm::max(glm::max(a.min - b.max, b.min - a.max), sc::Vec3(0));
  return glm::length(d);
}

void Hunt_Animal::play(const std::string& clip) {
  if (clip.empty()) return;
  if (auto* a = object()->get_component<sc::AudioSource>()) a->play_one_shot(clip);
}

void Hunt_Animal::roam() {
  if (!mover_) return;
  sc::World& w = sc::world();
  const float a = w.random_value() * 6.2831853f, r = roam_Radius * std::sqrt(w.random_value());
  mover_->move_to(home_ + sc::Vec3(std::cos(a) * r, 0, std::sin(a) * r), walk_Speed);
  pause_ = 1 + 2 * w.random_value();
}

void Hunt_Animal::chase() {
  state_ = kChase;
  bite_wait_ = 0.3f;
  if (mover_) mover_->follow(car(), run_Speed);
}

void Hunt_Animal::flee() {
  state_ = kFlee;
  flee_left_ = flee_Time;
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
    if (state_ != kChase) chase();
  } else {
    flee();
  }
}

void Hunt_Animal::die(const sc::DamageEvent& e) {
  state_ = kDead;
  if (mover_) mover_->halt();
  play(death_Clip);
  // Falls over where it stood, pushed the way the killing shot went.
  if (auto* rb = object()->get_component<sc::Rigidbody>()) {
    rb->set_kinematic(false);
    const sc::Vec3 fwd = transform().forward();
    rb->set_angular_velocity(fwd * (sc::world().random_value() < 0.5f ? 2.5f : -2.5f));
    rb->add_impulse(e.direction * (rb->mass * 1.5f) + sc::Vec3(0, rb->mass * 1.0f, 0));
  }
}

void Hunt_Animal::bite_if_touching(float dt) {
  sc::Object* c = car();
  if (!c) return;
  if (gap_to_car(c) > attack_Range) {
    if (mover_ && mover_->arrived()) mover_->follow(c, run_Speed);
    return;
  }
  if (mover_) mover_->halt();
  bite_wait_ -= dt;
  if (bite_wait_ > 0) return;
  bite_wait_ = attack_Interval;
  UIController* ui = Game_Controller::Instance()->ref_UIController.get();
  if (!ui || ui->ref_gameStatus != UIController::None) return;
  ui->damage_HealthBAR(attack_Damage);
  ++bites_;
  play(attack_Clip);
}

void Hunt_Animal::swing_legs(float dt) {
  const float speed = mover_ ? mover_->current_speed() : 0.f;
  leg_phase_ += dt * speed * 2.2f;
  const float amount = std::min(speed / std::max(walk_Speed, 0.1f), 1.5f) * 22.f;
  for (size_t i = 0; i < ref_legs.size(); ++i)
    if (sc::Object* leg = ref_legs[i].get()) {
      // Diagonal pairs swing together.
      const float sign = (i == 0 || i == 3) ? 1.f : -1.f;
      leg->transform.set_local_rotation(sc::euler_to_quat({sign * amount * std::sin(leg_phase_), 0, 0}));
    }
}

void Hunt_Animal::update() {
  if (state_ == kDead) return;
  const float dt = sc::time::delta();
  if (dt <= 0) return;
  swing_legs(dt);
  sc::Object* c = car();
  const float dist = c ? glm::length(c->transform.position() - transform().position()) : 1e9f;
  switch (state_) {
    case kRoam:
      if (carnivore && dist <= sight_Range) {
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
        if (mover_) mover_->move_to(home_, walk_Speed);
        break;
      }
      bite_if_touching(dt);
      break;
    case kFlee:
      flee_left_ -= dt;
      if (flee_left_ <= 0 || !c) {
        state_ = kRoam;
        pause_ = 1;
        break;
      }
      pause_ -= dt;
      if (pause_ <= 0 && mover_) {
        sc::Vec3 away = transform().position() - c->transform.position();
        away.y = 0;
        const float len = glm::length(away);
        away = len > 1e-3f ? away / len : transform().forward();
        mover_->move_to(transform().position() + away * 25.f, run_Speed);
        pause_ = 1;
      }
      break;
    case kDead:
      break;
  }
}

void register_animals() {
  sc::register_component<Animal_Walker>("Animal_Walker", [](sc::TypeBuilder<Animal_Walker>& b) {
    b.field("turn_Speed", &Animal_Walker::turn_Speed).field("arrive_Distance", &Animal_Walker::arrive_Distance);
  });
  sc::register_component<Hunt_Animal>("Hunt_Animal", [](sc::TypeBuilder<Hunt_Animal>& b) {
    using A = Hunt_Animal;
    b.field("species", &A::species)
        .field("carnivore", &A::carnivore)
        .field("angry_When_Hit", &A::angry_When_Hit)
        .field("is_target", &A::is_target)
        .field("walk_Speed", &A::walk_Speed)
        .field("run_Speed", &A::run_Speed)
        .field("roam_Radius", &A::roam_Radius)
        .field("sight_Range", &A::sight_Range)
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
