/*
 * Turns a car's hit on a barrel into a delayed blast. Barrel_Fuse lights on contact, waits, then
 * activates the blast object, and that activation is what brings barelExplosion::start to run,
 * where the sound is played and the surroundings are searched. The two classes do not call each
 * other; their link is the blast object, which must stay inactive until Explode shows it.
 */
#include "game/level/barrel.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/core/game_controller.h"
#include "game/level/scene_organiser.h"

namespace game {

namespace {
// The blast effect turned on its side, as it is authored.
const sc::Vec3 kBlastRotation{0, 0, -90};
void show(const sc::Ref<sc::Object>& o, bool on) {
  if (sc::Object* obj = o.get()) obj->set_active(on);
}
}  // namespace

void barelExplosion::start() {
  // Played whatever the sound switch says: the blast is the barrel's own sound.
  if (auto* src = object()->get_component<sc::AudioSource>(); src && !ref_explos.empty()) src->play_one_shot(ref_explos);
  sc::PhysicsSystem* phys = sc::PhysicsSystem::current();
  if (!phys) return;
  Scene_Organiser* so = Game_Controller::Instance()->ref_Scene_Organiser.get();
  const sc::Vec3 at = transform().position();
  for (sc::Collider* c : phys->overlap_sphere(at, damage_radius)) {
    // The tag is read from the collider's own object, so a part of the car counts only if it is
    // tagged itself.
    if (c->object()->tag != "Player") continue;
    if (so && !so->barell_effect.empty()) sc::world().instantiate(so->barell_effect, at, sc::euler_to_quat(kBlastRotation));
    if (so) so->is_game_failed = true;
  }
}

void Barrel_Fuse::on_collision_enter(const sc::Collision& c) {
  if (c.collider && c.collider->object()->tag == "Player") Light_Fuse();
}

void Barrel_Fuse::Light_Fuse() {
  // lit is not cleared again here, so further hits neither restart the wait nor queue a second
  // Explode.
  if (lit) return;
  lit = true;
  show(ref_fuse, true);
  invoke([this] { Explode(); }, fuse_time, "Explode");
}

void Barrel_Fuse::Explode() {
  show(ref_fuse, false);
  show(ref_model, false);
  show(ref_blast, true);
  sc::Object* self = object();
  // With the default times this comes 1.5 + 4 = 5.5 s after the hit. The blast sits below the
  // barrel and goes with it, so remove_after has to outlast its sound.
  invoke([self] { sc::world().destroy(self); }, remove_after, "remove");
}

void register_barrels() {
  sc::register_component<barelExplosion>("barelExplosion", [](sc::TypeBuilder<barelExplosion>& b) {
    b.field("damage_radius", &barelExplosion::damage_radius).field("ref_explos", &barelExplosion::ref_explos);
  });
  sc::register_component<Barrel_Fuse>("Barrel_Fuse", [](sc::TypeBuilder<Barrel_Fuse>& b) {
    b.field("fuse_time", &Barrel_Fuse::fuse_time)
        .field("ref_fuse", &Barrel_Fuse::ref_fuse)
        .field("ref_blast", &Barrel_Fuse::ref_blast)
        .field("ref_model", &Barrel_Fuse::ref_model)
        .field("remove_after", &Barrel_Fuse::remove_after)
        .field("lit", &Barrel_Fuse::lit)
        .method("Light_Fuse", &Barrel_Fuse::Light_Fuse)
        .method("Explode", &Barrel_Fuse::Explode);
  });
}

}  // namespace game
