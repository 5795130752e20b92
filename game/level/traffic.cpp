/*
 * Runs path followers that halt when hit and animals that chase. A collision with the player
 * pauses the follower and a delayed startMove resumes it, with can_Stop marking which phase holds.
 * For animals, the trigger counts the player's colliders inside it and sets the handler's flag and
 * destination, which the handler passes on to the NavAgent in each update.
 */
#include "game/level/traffic.h"

#include "engine/core/world.h"
#include "engine/nav/navmesh.h"
#include "engine/nav/path.h"
#include "engine/physics/physics.h"

namespace game {

namespace {
constexpr float kStopSeconds = 5;
// A wheel's turn a frame while driving (degrees about its own x axis).
constexpr float kTyreStep = -20;
}  // namespace

sc::PathFollower* Path_Stopper::follower() const { return object()->get_component<sc::PathFollower>(); }

void Path_Stopper::on_collision_enter(const sc::Collision& c) {
  if (!c.collider || c.collider->object()->tag != "Player" || !can_Stop) return;
  // Cleared before the pause, so further contacts during the stop neither pause again nor queue a
  // second startMove.
  can_Stop = false;
  if (sc::PathFollower* f = follower()) f->pause();
  invoke([this] { startMove(); }, kStopSeconds, "startMove");
}

void Path_Stopper::startMove() {
  can_Stop = true;
  if (sc::PathFollower* f = follower()) f->resume();
}

void Traffic_AI::update() {
  if (!can_Stop) return;
  const sc::Quat step = glm::angleAxis(glm::radians(kTyreStep), sc::Vec3(1, 0, 0));
  // The step is multiplied on the right, so it turns about the wheel's own axis; 18 updates of 20
  // degrees make a full turn.
  for (auto& t : tyres)
    if (sc::Object* o = t.get()) o->transform.set_local_rotation(o->transform.local_rotation() * step);
}

void Animal_Enemy_Handler::start() { isEnemy_Near_to_Player = false; }

void Animal_Enemy_Handler::update() {
  if (!isEnemy_Near_to_Player) return;
  sc::Object* dest = Enemy_Destination.get();
  if (!dest) return;
  // Sent anew in each update because the destination may be moving, as a chased car does.
  if (auto* agent = object()->get_component<sc::NavAgent>()) agent->set_destination(dest->transform.position());
}

// Searches from this object up through its parents, and keeps the first handler found in
// ref_animal so later calls skip the search. Null when there is none.
Animal_Enemy_Handler* Enemy_Near_Trigger::animal() {
  if (!ref_animal.get())
    for (sc::Object* o = object(); o; o = o->parent())
      if (auto* h = o->get_component<Animal_Enemy_Handler>()) {
        ref_animal = h;
        break;
      }
  return ref_animal.get();
}

void Enemy_Near_Trigger::start() {
  if (Animal_Enemy_Handler* a = animal()) home_ = a->transform().position();
}

void Enemy_Near_Trigger::on_trigger_enter(sc::Collider& other) {
  if (other.object()->tag != player_tag) return;
  // Counted before the animal is looked up, so enters and exits stay balanced. A car with two
  // colliders brings the count to 2; the first exit leaves 1 and the chase goes on, the second
  // leaves 0 and ends it.
  ++inside_;
  Animal_Enemy_Handler* animal = this->animal();
  if (!animal) return;
  animal->isEnemy_Near_to_Player = true;
  if (chase_entrant) {
    sc::Rigidbody* rb = other.attached_rigidbody();
    animal->Enemy_Destination = rb ? rb->object() : other.object();
  }
}

void Enemy_Near_Trigger::on_trigger_exit(sc::Collider& other) {
  // The zero check keeps an exit that comes after on_disable has reset the count from taking it
  // below zero.
  if (other.object()->tag != player_tag || inside_ == 0) return;
  if (--inside_ > 0) return;
  Animal_Enemy_Handler* a = animal();
  if (!a) return;
  a->isEnemy_Near_to_Player = false;
  // Sent once, after the flag is cleared, so the handler no longer replaces it with the chase
  // destination.
  if (return_home)
    if (auto* agent = a->object()->get_component<sc::NavAgent>()) agent->set_destination(home_);
}

void Enemy_Near_Trigger::on_disable() { inside_ = 0; }

void register_traffic() {
  sc::register_component<Traffic_AI>("Traffic_AI", [](sc::TypeBuilder<Traffic_AI>& b) {
    b.field("can_Stop", &Traffic_AI::can_Stop).field("tyres", &Traffic_AI::tyres).method("startMove", &Traffic_AI::startMove);
  });
  // Path_Stopper is not registered itself, so both subclasses list the inherited can_Stop and
  // startMove.
  sc::register_component<Man_AI>("Man_AI", [](sc::TypeBuilder<Man_AI>& b) {
    b.field("can_Stop", &Man_AI::can_Stop).method("startMove", &Man_AI::startMove);
  });
  sc::register_component<Animal_Enemy_Handler>("Animal_Enemy_Handler", [](sc::TypeBuilder<Animal_Enemy_Handler>& b) {
    b.field("isEnemy_Near_to_Player", &Animal_Enemy_Handler::isEnemy_Near_to_Player)
        .field("Enemy_Destination", &Animal_Enemy_Handler::Enemy_Destination);
  });
  sc::register_component<Enemy_Near_Trigger>("Enemy_Near_Trigger", [](sc::TypeBuilder<Enemy_Near_Trigger>& b) {
    b.field("ref_animal", &Enemy_Near_Trigger::ref_animal)
        .field("player_tag", &Enemy_Near_Trigger::player_tag)
        .field("chase_entrant", &Enemy_Near_Trigger::chase_entrant)
        .field("return_home", &Enemy_Near_Trigger::return_home);
  });
}

}  // namespace game
