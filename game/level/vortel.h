#pragma once
// The player car's run: the countdown that holds the car, the fuel, coin-multiplier and parking
// gauges, the pick-ups and stunt sections it drives into, and the two ends of a run. parkVortel
// and wheelcollidercheck are a second parking trigger and a fail zone; menuscript is the pick-up
// logic without game rules, for a car that drives on its own.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"
#include "game/locale/text_keys.h"

namespace sc {
class Collider;
struct Collision;
}  // namespace sc

namespace game {

class Scene_Organiser;
enum class FailReason;
class Player_Handler;

// One stunt section as the track is built: the turn of its object and where the circling camera
// stands.
struct StuntSection {
  const char* trigger;
  sc::Vec3 section_rotation;
  sc::Vec3 camera_position;
  sc::Vec3 camera_rotation;
};
// The four sections, in the order the levels introduce them.
extern const StuntSection kStuntSections[4];

class Vortel : public sc::Component, public Text_Key_User {
 public:
  // The parking hint.
  void used_text_keys(std::vector<std::string>& out) const override { out.emplace_back("key_park_hint"); }
  sc::Ref<sc::Object> car;
  sc::Ref<sc::Object> rotate_path;
  sc::Ref<sc::Object> rotate_path1;
  sc::Ref<sc::Object> rotate_path2;
  sc::Ref<sc::Object> rotate_path3;
  sc::Ref<sc::Object> stuntcamera;
  sc::Ref<sc::Object> Game_completed;
  sc::Ref<Scene_Organiser> me;
  sc::Ref<sc::Object> timerBar;    // image: parking seconds left
  sc::Ref<sc::Object> FuelBar;     // image: fuel left
  sc::Ref<sc::Object> Doublecoins; // image: multiplier seconds left
  sc::Ref<sc::Object> CoinsBar;    // frame of the multiplier gauge
  float timeLeft = 4;
  float FuelLeft = 40;
  float CoinsTimeLeft = 0;
  int b = 1;  // 1 while the countdown holds the car
  sc::Ref<Player_Handler> circlecam;
  sc::Ref<sc::Label> countDownTimerTxt;
  float timer = 0;
  bool starttime = false;
  sc::Ref<sc::AudioSource> ref_Audio_Clip_gameplay;
  int a = 0;  // not 0: this car never completes by parking

  void start() override;
  void update() override;
  void fixed_update() override;
  void on_trigger_enter(sc::Collider& other) override;
  void on_trigger_stay(sc::Collider& other) override;
  void on_trigger_exit(sc::Collider& other) override;
  void on_collision_enter(const sc::Collision& c) override;

  // One frame of standing in the parking zone.
  void park();
  void resetTimer();
  void CoinsTimereset();
  void ResetFuel();
  // The per-frame fuel and multiplier steps.
  void Fuelfull();
  void Coinstime();
  // "3", "2", "1", "开始!", then the car is released.
  sc::Routine CountDown();

 private:
  Scene_Organiser* organiser() const;
  void fail(FailReason reason);
  void start_section(const StuntSection& s, sc::Object* section_object);
  // Set once parking has completed the level: later steps of the same frame do not complete it
  // a second time.
  bool parked_ = false;
  // The car's body and its pick-up trigger both stay in a zone: one physics step is one step
  // of parking, however many of the car's colliders report it.
  bool parked_this_step_ = false;
  // In the parking zone in the last physics step while fares were still to be delivered: the
  // hint that parking waits for them shows meanwhile.
  bool fares_left_seen_ = false;
  void show_parking_hint();
  sc::Ref<sc::Label> parking_hint_;
};

class parkVortel : public sc::Component {
 public:
  sc::Ref<sc::Object> loadVortel;
  sc::Ref<Vortel> otherscript;

  void start() override;
  void on_trigger_stay(sc::Collider& other) override;
  void on_trigger_exit(sc::Collider& other) override;
};

class wheelcollidercheck : public sc::Component {
 public:
  void on_trigger_enter(sc::Collider& other) override;
};

class menuscript : public sc::Component {
 public:
  // Explosion prefab name (scene field "barrel").
  std::string barrel;

  void on_trigger_enter(sc::Collider& other) override;
};

// The fill of the image on a gauge object (nothing when it has none).
void set_gauge(const sc::Ref<sc::Object>& gauge, float fill);

void register_vortel();

}  // namespace game
