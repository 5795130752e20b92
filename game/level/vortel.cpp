/*
 * Runs one car's level from the starting countdown to a finish or a failure. start freezes the
 * body and launches CountDown, which frees it and lets fuel drain by setting b to 0. Two flows
 * share the counters: update drains them and shows the parking hint, while the physics callbacks
 * refill them, take pick-ups, enter stunt sections and count parking time. fixed_update clears the
 * per-step flags that the parking callbacks then set again. Cash, finishes and failures are handed
 * to Scene_Organiser.
 */
#include "game/level/vortel.h"

#include <cstring>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/audio/sound_controller.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/level/player_handler.h"
#include "game/level/run_recorder.h"
#include "game/level/scene_organiser.h"
#include "game/locale/themed_text.h"

namespace game {

// on_trigger_enter matches the first string against the touched object's name and uses the row
// number to pick the section object, so the rows must stay in step with its sections array.
const StuntSection kStuntSections[4] = {
    {"rotate_path", {0, 63, 0}, {-325, 19, -570}, {0, -93, 0}},
    {"rotate_path1", {0, 0, 0}, {-626, 17, -596}, {0, -93, 0}},
    {"rotate_path2", {0, 63, 0}, {-322, 18, -574}, {0, -93, 0}},
    {"rotate_path3", {0, -1, 0}, {-344, 18, -599}, {0, 90, 0}},
};

namespace {
// Can be null, so callers test it before each use.
Sound_Controller* sounds() { return Game_Controller::Instance()->ref_soundController.get(); }
// The explosion turned on its side, as the effect is authored.
const sc::Vec3 kBlastRotation{0, 0, -90};
// The wheels' ground probe: from just under the body (every car's body starts 0.4 above its
// origin, the bottom of its wheels) down to a little below the wheels.
constexpr float kUnderBody = 0.25f;
// Measured from the probe's start: 0.25 above the origin minus 1.0 ends 0.75 below it on a level
// car.
constexpr float kGroundReach = 1.0f;
}  // namespace

// A gauge that is not wired, or has no image, is skipped, so levels may leave gauges out.
void set_gauge(const sc::Ref<sc::Object>& gauge, float fill) {
  if (sc::Object* o = gauge.get())
    if (auto* img = o->get_component<sc::Image>()) img->set_fill_amount(fill);
}

// The organiser wired in the scene wins; the game controller's is the fallback, and the result can
// still be null.
Scene_Organiser* Vortel::organiser() const {
  if (Scene_Organiser* so = me.get()) return so;
  return Game_Controller::Instance()->ref_Scene_Organiser.get();
}

void Vortel::fail(FailReason reason) {
  if (Scene_Organiser* so = Game_Controller::Instance()->ref_Scene_Organiser.get()) so->fail(reason);
}

// Freezing the body is what holds the car: Vehicle_Controller does nothing while it is kinematic,
// and b is still 1, so no fuel burns either.
void Vortel::start() {
  if (sc::Object* h = sc::world().find_path("Park_Hint")) parking_hint_ = h->get_component<sc::Label>();
  ref_Audio_Clip_gameplay = object()->get_component<sc::AudioSource>();
  starttime = true;
  if (sc::Object* cb = CoinsBar.get()) cb->set_active(false);
  start_routine(CountDown());
  set_gauge(Doublecoins, 0);
  if (auto* rb = object()->get_component<sc::Rigidbody>()) rb->set_kinematic(true);
  Constants* settings = Game_Controller::Instance()->ref_Constants.get();
  sc::AudioSource* music = ref_Audio_Clip_gameplay.get();
  // The shared music gives way to the car's own track only when music is switched on; in the other
  // cases the car's track is silenced.
  if (settings && settings->_Get_Music_Status() && sounds()) {
    sounds()->stop_Music();
    if (music) music->play();
  } else if (music) {
    music->stop();
  }
}

// Each of the four texts stands for one second, the last included, so the car is released four
// seconds after the start.
sc::Routine Vortel::CountDown() {
  for (const char* text : {"3", "2", "1", "开始!"}) {
    if (sc::Label* l = countDownTimerTxt.get()) set_themed_value(*l, text);
    co_await sc::wait_seconds(1);
  }
  if (sc::Object* t = sc::world().find("countDown_txt")) sc::world().destroy(t);
  if (auto* rb = object()->get_component<sc::Rigidbody>()) rb->set_kinematic(false);
  // Opens the guard in Fuelfull; the fuel starts to drain in the same step that frees the body.
  b = 0;
}

void Vortel::update() {
  Fuelfull();
  Coinstime();
  show_parking_hint();
}

// fares_left_seen_ keeps its value between physics steps, so the hint does not flicker on frames
// without one. The text is set again while the hint is on, so the number follows each delivery.
void Vortel::show_parking_hint() {
  sc::Label* hint = parking_hint_.get();
  if (!hint) return;
  Scene_Organiser* so = organiser();
  const bool on = fares_left_seen_ && so && so->total_Passengers > 0 && !so->leaving();
  if (on) set_themed(*hint, "key_park_hint", {std::to_string(so->total_Passengers)});
  if (hint->object()->active_self() != on) hint->object()->set_active(on);
}

// A full tank is 40 seconds: 20 left shows a half gauge. Below 0 the failure is reported on every
// frame until ResetFuel lifts the value.
void Vortel::Fuelfull() {
  if (b != 0) return;
  FuelLeft -= sc::time::delta();
  set_gauge(FuelBar, FuelLeft / 40);
  if (FuelLeft < 0) fail(FailReason::kOutOfFuel);
}

// Not held back by the countdown: CoinsTimeLeft starts at 0 by default, so the first frames take
// it below 0 and keep the frame hidden until a coinscheck pick-up.
void Vortel::Coinstime() {
  CoinsTimeLeft -= sc::time::delta();
  set_gauge(Doublecoins, CoinsTimeLeft / 5);
  if (CoinsTimeLeft < 0)
    if (sc::Object* cb = CoinsBar.get()) cb->set_active(false);
}

// The 4 seconds pair with the factor 0.25 in park; change both together.
void Vortel::resetTimer() {
  timeLeft = 4;
  set_gauge(timerBar, 1);
}

void Vortel::CoinsTimereset() {
  CoinsTimeLeft = 5;
  set_gauge(Doublecoins, 1);
}

// Sets the tank to full rather than adding to it: a pick-up with 30 seconds left gives 40, not 70.
void Vortel::ResetFuel() {
  FuelLeft = 40;
  set_gauge(FuelBar, 1);
}

// Parking must last 4 seconds without a reset. The checks come before the subtraction, so time
// spent in the zone with passengers still to deliver does not count toward the finish.
void Vortel::park() {
  if (a != 0 || parked_) return;
  Scene_Organiser* so = organiser();
  // The player has already left (Home in this frame): the finish no longer counts.
  if (so && so->leaving()) return;
  // A taxi level's parking is its finish once every passenger has been delivered, not before.
  if (so && so->total_Passengers > 0) {
    fares_left_seen_ = true;
    return;
  }
  timeLeft -= sc::time::delta();
  // Scales 4 seconds to a full bar: 3 seconds left gives 0.75.
  set_gauge(timerBar, timeLeft * 0.25f);
  if (timeLeft < 0) {
    parked_ = true;
    if (so) {
      so->gameovercalled();
      so->add_Cashh(50);
    }
  }
}

void Vortel::fixed_update() {
  // Both flags are cleared ahead of the early return below, so a car without a moving body does
  // not carry them over from an older step.
  parked_this_step_ = false;
  fares_left_seen_ = false;
  // A car rests on its wheels' suspension rays, so its body never touches a ground it lands on
  // upright: what lies just below the car counts as touched too.
  auto* rb = object()->get_component<sc::Rigidbody>();
  sc::PhysicsSystem* phys = sc::PhysicsSystem::current();
  if (!rb || rb->is_kinematic() || !phys) return;
  // The probe follows the car's own tilt. An overturned car probes away from the ground, and its
  // body touching down is left to on_collision_enter.
  const sc::Vec3 up = transform().up();
  sc::RaycastHit hit;
  if (phys->raycast(transform().position() + up * kUnderBody, -up, kGroundReach, &hit) && hit.collider &&
      hit.collider->object()->tag == "BottomCollider")
    fail(FailReason::kFellOff);
}

// Only the first parking report in a step reaches park; otherwise two colliders in the zone would
// run the timer down twice as fast.
void Vortel::on_trigger_stay(sc::Collider& other) {
  if (other.object()->tag != "parking" || parked_this_step_) return;
  parked_this_step_ = true;
  park();
}

void Vortel::on_trigger_exit(sc::Collider& other) {
  if (other.object()->tag == "parking") resetTimer();
}

// Catches landings on the side or roof, where the body itself meets the ground.
void Vortel::on_collision_enter(const sc::Collision& c) {
  if (c.collider && c.collider->object()->tag == "BottomCollider") fail(FailReason::kFellOff);
}

// Slows the game to half speed, turns the section and moves the stunt camera into place before the
// view switches to it. The slow motion lasts until the car reaches the "rotate_fast" trigger.
void Vortel::start_section(const StuntSection& s, sc::Object* section_object) {
  sc::time::set_scale(0.5f);
  if (section_object) section_object->transform.set_local_euler(s.section_rotation);
  if (sc::Object* cam = stuntcamera.get()) {
    cam->transform.set_position(s.camera_position);
    cam->transform.set_local_euler(s.camera_rotation);
  }
  if (Player_Handler* ph = circlecam.get()) ph->Maintocircle();
}

void Vortel::on_trigger_enter(sc::Collider& other) {
  sc::Object* o = other.object();
  // A pick-up already taken this frame: the car's second collider reports the same pick-up.
  if (o->pending_destroy()) return;
  Scene_Organiser* so = organiser();
  const std::string& tag = o->tag;
  // Starts the 5-second multiplier and pays 5 at once. Two ordinary coins taken within that time
  // add 2 each, 9 in all.
  if (tag == "coinscheck") {
    if (sc::Object* cb = CoinsBar.get()) cb->set_active(true);
    CoinsTimereset();
    if (sounds()) sounds()->CoinPickedSound();
    Run_Recorder::note_taken(o);
    sc::world().destroy(o);
    if (so) so->add_Cashh(5);
  }
  if (tag == "coins") {
    if (sounds()) sounds()->CoinPickedSound();
    Run_Recorder::note_taken(o);
    sc::world().destroy(o);
    if (so) so->add_Cashh(CoinsTimeLeft > 0 ? 2 : 1);
    return;
  }
  // An obstacle is a reward, not a failure: it pays 10. The blast appears at the car's position,
  // not the barrel's.
  if (tag == "Obstacle") {
    if (so && !so->barell_effect.empty())
      sc::world().instantiate(so->barell_effect, transform().position(), sc::euler_to_quat(kBlastRotation));
    if (sounds()) sounds()->BarrelBlast();
    if (so) so->add_Cashh(10);
    Run_Recorder::note_taken(o);
    sc::world().destroy(o);
    return;
  }
  if (tag == "Fuel") {
    ResetFuel();
    Run_Recorder::note_taken(o);
    sc::world().destroy(o);
    return;
  }
  // Same order as kStuntSections; a null entry is allowed, since start_section checks it.
  sc::Object* sections[4] = {rotate_path.get(), rotate_path1.get(), rotate_path2.get(), rotate_path3.get()};
  for (int i = 0; i < 4; ++i)
    if (o->name == kStuntSections[i].trigger) {
      start_section(kStuntSections[i], sections[i]);
      return;
    }
  // Ends a stunt section by undoing both the camera switch and the slow motion.
  if (o->name == "rotate_fast") {
    if (Player_Handler* ph = circlecam.get()) ph->circletoMain();
    sc::time::set_scale(1);
  }
}

// Without loadVortel the otherscript wired in the scene stays; with it, the car's own component
// replaces that value, even by null.
void parkVortel::start() {
  if (sc::Object* car = loadVortel.get()) otherscript = car->get_component<Vortel>();
}

// Calls the car's own park, so this zone shares its timer, passenger check and single finish.
void parkVortel::on_trigger_stay(sc::Collider& other) {
  if (other.object()->tag == "Cube")
    if (Vortel* v = otherscript.get()) v->park();
}

void parkVortel::on_trigger_exit(sc::Collider& other) {
  if (other.object()->tag == "Player")
    if (Vortel* v = otherscript.get()) v->resetTimer();
}

void wheelcollidercheck::on_trigger_enter(sc::Collider& other) {
  if (other.object()->tag != "Player") return;
  // The fail zones lie where the car has left the track.
  if (Scene_Organiser* so = Game_Controller::Instance()->ref_Scene_Organiser.get()) so->fail(FailReason::kFellOff);
  // Turns the zone into a solid box, so it stops reporting trigger entries after the first one by
  // the car.
  if (auto* box = object()->get_component<sc::BoxCollider>()) box->set_trigger(false);
}

// An empty barrel name drops only the explosion; the obstacle is still removed.
void menuscript::on_trigger_enter(sc::Collider& other) {
  sc::Object* o = other.object();
  if (o->pending_destroy()) return;
  if (o->tag == "coins" || o->tag == "Fuel") {
    sc::world().destroy(o);
  } else if (o->tag == "Obstacle") {
    if (!barrel.empty()) sc::world().instantiate(barrel, transform().position(), sc::euler_to_quat(kBlastRotation));
    sc::world().destroy(o);
  }
}

// The strings are the names scenes use, so renaming one breaks its wiring. The three counters are
// fields too, but their reset methods return to the fixed 4, 5 and 40, whatever a scene set.
void register_vortel() {
  sc::register_component<Vortel>("Vortel", [](sc::TypeBuilder<Vortel>& b) {
    b.field("car", &Vortel::car)
        .field("rotate_path", &Vortel::rotate_path)
        .field("rotate_path1", &Vortel::rotate_path1)
        .field("rotate_path2", &Vortel::rotate_path2)
        .field("rotate_path3", &Vortel::rotate_path3)
        .field("stuntcamera", &Vortel::stuntcamera)
        .field("Game_completed", &Vortel::Game_completed)
        .field("me", &Vortel::me)
        .field("timerBar", &Vortel::timerBar)
        .field("FuelBar", &Vortel::FuelBar)
        .field("Doublecoins", &Vortel::Doublecoins)
        .field("CoinsBar", &Vortel::CoinsBar)
        .field("timeLeft", &Vortel::timeLeft)
        .field("FuelLeft", &Vortel::FuelLeft)
        .field("CoinsTimeLeft", &Vortel::CoinsTimeLeft)
        .field("b", &Vortel::b)
        .field("circlecam", &Vortel::circlecam)
        .field("countDownTimerTxt", &Vortel::countDownTimerTxt)
        .field("timer", &Vortel::timer)
        .field("starttime", &Vortel::starttime)
        .field("ref_Audio_Clip_gameplay", &Vortel::ref_Audio_Clip_gameplay)
        .field("a", &Vortel::a)
        .method("park", &Vortel::park)
        .method("resetTimer", &Vortel::resetTimer)
        .method("CoinsTimereset", &Vortel::CoinsTimereset)
        .method("ResetFuel", &Vortel::ResetFuel)
        .method("Fuelfull", &Vortel::Fuelfull)
        .method("Coinstime", &Vortel::Coinstime);
  });
  sc::register_component<parkVortel>("parkVortel", [](sc::TypeBuilder<parkVortel>& b) {
    b.field("loadVortel", &parkVortel::loadVortel).field("otherscript", &parkVortel::otherscript);
  });
  sc::register_component<wheelcollidercheck>("wheelcollidercheck");
  sc::register_component<menuscript>("menuscript", [](sc::TypeBuilder<menuscript>& b) {
    b.field("barrel", &menuscript::barrel);
  });
}

}  // namespace game
