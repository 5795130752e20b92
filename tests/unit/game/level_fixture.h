#pragma once
// A level scene built in code: a mission organiser with its levels (each with a start point), the
// scene organiser with its labels and dialogs, and the six cars with their run, taxi handler,
// cameras and gauges, under real physics. A fake host counts advert requests.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/services.h"
#include "engine/gfx/camera.h"
#include "engine/physics/physics.h"
#include "engine/services/host.h"
#include "engine/store/prefs.h"
#include "game/core/game_controller.h"
#include "game/level/level_meta.h"
#include "game/level/passenger_controller.h"
#include "game/level/player_handler.h"
#include "game/level/scene_organiser.h"
#include "game_fixture.h"
#include "game/level/vortel.h"
#include "game/level/driven_car.h"
#include "game/level/car_events.h"

namespace level_test {

// Counts the requests made of the host.
class CountingHost : public sc::HostRuntime {
 public:
  std::vector<std::string> methods;
  sc::HostRef find_class(const std::string&) override { return {1}; }
  sc::HostRef static_object(sc::HostRef, const std::string&) override { return {2}; }
  bool call(sc::HostRef, const std::string& method, const std::vector<std::string>&, std::string*) override {
    methods.push_back(method);
    return true;
  }
  void release(sc::HostRef) override {}
  int count(const std::string& m) const {
    int n = 0;
    for (auto& x : methods) n += x == m;
    return n;
  }
};

// The real car's vehicle controller keeps its body awake (a parked car still answers the
// throttle); a car built without one would fall asleep at rest and stop meeting new triggers.
struct KeepAwake : sc::Component {
  void fixed_update() override {
    if (auto* rb = object()->get_component<sc::Rigidbody>(); rb && !rb->is_kinematic()) rb->set_velocity(rb->velocity());
  }
};

// The same rotation, whatever Euler angles name it.
inline bool same_rotation(sc::Vec3 a, sc::Vec3 b) {
  return std::abs(glm::dot(sc::euler_to_quat(a), sc::euler_to_quat(b))) > 0.99999f;
}

struct Car {
  sc::Object* obj = nullptr;
  game::Vortel* run = nullptr;
  game::Player_Handler* taxi = nullptr;
  sc::Rigidbody* body = nullptr;
  sc::Camera *first = nullptr, *circle = nullptr, *second = nullptr, *inside = nullptr;
  sc::Object* stunt_camera = nullptr;
};

struct Level {
  sc::Object* obj = nullptr;
  game::Level_Meta* meta = nullptr;
  sc::Object* start = nullptr;
};

}  // namespace level_test

class LevelTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    sc::register_physics_components();
    sc::register_anim_components();
    sc::services().host = &host_;
    // Fields left from another test's game must not leak in: every test starts a new game.
    game::Player_Handler::_instance = nullptr;
  }
  void TearDown() override {
    sc::services().host = nullptr;
    phys_.reset();
    world_.reset();
    GameTest::TearDown();
  }

  // A world; with scenes, the content folder also holds the "Explosion" prefab and Mission1 is
  // loaded first.
  void make_world(bool with_scenes = false) {
    std::string content;
    if (with_scenes) {
      content = make_content({{"Main_Menu", kEmptyScene}, {"Mission1", kEmptyScene}, {"NewGame", kEmptyScene}});
      std::filesystem::create_directories(std::filesystem::path(content) / "prefabs");
      std::ofstream(std::filesystem::path(content) / "prefabs" / "Explosion.json") << R"({"name": "Explosion"})";
    }
    world_ = std::make_unique<sc::World>(sc::WorldConfig{content});
    phys_ = std::make_unique<sc::PhysicsSystem>();
    world_->add_system(phys_.get());
    if (with_scenes) {
      ASSERT_TRUE(world_->load_scene_now("Mission1"));
    }
    gc()->selected_Level = 1;
    gc()->totalLevels = 10;
    gc()->totalMissions = 3;
  }

  game::Game_Controller* gc() { return game::Game_Controller::Instance(); }

  sc::Object* make(const std::string& name, sc::Object* parent, sc::Vec3 pos = {0, 0, 0}) {
    sc::Object* o = world_->create_object(name, parent);
    o->transform.set_position(pos);
    return o;
  }
  sc::Label* label(const std::string& name, sc::Object* parent) {
    return make(name, parent)->add_component<sc::Label>();
  }
  sc::Object* gauge(const std::string& name, sc::Object* parent) {
    sc::Object* o = make(name, parent);
    o->add_component<sc::Image>();
    return o;
  }
  sc::Camera* camera(const std::string& name, sc::Object* parent) {
    return make(name, parent)->add_component<sc::Camera>();
  }
  // A box collider on its own object; a trigger unless told.
  sc::Object* zone(const std::string& name, const std::string& tag, sc::Vec3 pos, sc::Vec3 size = {3, 3, 3},
                   bool trigger = true, sc::Object* parent = nullptr) {
    sc::Object* o = make(name, parent, pos);
    o->tag = tag;
    auto* box = o->add_component<sc::BoxCollider>();
    box->size = size;
    box->trigger = trigger;
    return o;
  }

  // The scene: `levels` levels with drive time `drive_time` and `passengers` passenger records
  // each; level i's start point stands at (100 i, 0, 0). Everything wakes when `root` is shown.
  void build(int levels = 10, float drive_time = 1000, int passengers = 0) {
    root_ = make("LevelScene", nullptr);
    root_->set_active(false);
    sc::Object* mission = make("Mission_Organiser", root_);
    for (int i = 0; i < levels; ++i) {
      level_test::Level lv;
      lv.obj = make("Level_" + std::to_string(i + 1), mission);
      lv.obj->set_active(false);
      lv.meta = lv.obj->add_component<game::Level_Meta>();
      lv.start = make("Start", lv.obj, {100.f * i, 0, 0});
      lv.meta->ref_level_Info.level_No = i + 1;
      lv.meta->ref_level_Info.ref_basic_Time = drive_time;
      lv.meta->ref_level_Info.ref_player_Starting_POS = {lv.start};
      lv.meta->ref_level_Info.ref_Total_Passengers.resize(passengers);
      levels_.push_back(lv);
    }
    drive_label_ = label("Drive_Time", root_);
    for (auto& lv : levels_) lv.meta->Drive_Time = drive_label_;
    auto* lo = mission->add_component<game::Level_Organiser>();
    for (auto& lv : levels_) lo->ref_level_Metas.push_back(lv.meta);
    auto* mo = mission->add_component<game::Mission_Organiser>();
    mo->ref_Organiser = {lo};

    sc::Object* so_obj = make("Scene_Organiser", root_);
    so_ = so_obj->add_component<game::Scene_Organiser>();
    so_->ref_mission_organiser = mo;
    so_->barell_effect = "Explosion";
    cash_text_ = label("Cash_Text", root_);
    anim_cash_ = label("Anim_Cash", root_);
    sc::AnimClip pop;
    pop.name = "cash_Anim_1";
    pop.length = 0.8f;
    anim_cash_->object()->add_component<sc::Animator>()->states = {pop};
    so_->ref_Cash_text = cash_text_;
    so_->ref_Anim_Cash = anim_cash_;
    for (const char* d : {"Game_Paused", "Game_Completed", "Game_Failed", "loading_Screen"}) {
      sc::Object* o = make(d, root_);
      o->set_active(false);
      dialogs_[d] = o;
    }
    so_->Game_Paused = dialogs_["Game_Paused"];
    so_->Game_Completed = dialogs_["Game_Completed"];
    so_->Game_Failed = dialogs_["Game_Failed"];
    so_->loading_Screen = dialogs_["loading_Screen"];

    fuel_ = gauge("FuelBar", root_);
    timer_bar_ = gauge("timerBar", root_);
    double_coins_ = gauge("Doublecoins", root_);
    coins_bar_ = make("CoinsBar", root_);
    countdown_ = label("countDown_txt", root_);
    for (int i = 0; i < 6; ++i) cars_.push_back(make_car(i));
    for (auto& c : cars_) so_->ref_selected_player.push_back(c.obj);
  }
  // Shows the scene (create hooks run) and runs its first frame (start hooks: the car is placed).
  void show() {
    root_->set_active(true);
    frame();
  }

  level_test::Car make_car(int i) {
    level_test::Car c;
    c.obj = make("Car_" + std::to_string(i), root_);
    c.obj->set_active(false);
    c.obj->tag = "Player";
    c.body = c.obj->add_component<sc::Rigidbody>();
    c.body->use_gravity = false;
    c.obj->add_component<sc::BoxCollider>()->size = {2, 1, 4};
    // Like the real cars: a larger trigger around the body, so a zone meets two of the car's
    // colliders at once.
    zone("Trigger", "Player", {0, 0, 0}, {2.3, 1.5, 4.6}, true, c.obj);
    c.obj->add_component<sc::AudioSource>();
    c.obj->add_component<level_test::KeepAwake>();
    c.first = camera("firstCamera", c.obj);
    c.circle = camera("circleCamera", c.obj);
    c.second = camera("secondCamera", c.obj);
    c.inside = camera("inner_View_camera", c.obj);
    c.stunt_camera = c.circle->object();
    c.run = c.obj->add_component<game::Vortel>();
    c.taxi = c.obj->add_component<game::Player_Handler>();
    c.run->me = so_;
    c.run->FuelBar = fuel_;
    c.run->timerBar = timer_bar_;
    c.run->Doublecoins = double_coins_;
    c.run->CoinsBar = coins_bar_;
    c.run->countDownTimerTxt = countdown_;
    c.run->circlecam = c.taxi;
    c.run->stuntcamera = c.stunt_camera;
    c.taxi->firstCamera = c.first;
    c.taxi->circleCamera = c.circle;
    c.taxi->secondCamera = c.second;
    c.taxi->inner_View_camera = c.inside;
    sc::Object* dash = make("dashboard", c.obj);
    c.taxi->dashboard = dash;
    c.taxi->counter_timer = label("Counter_Timer", c.obj);
    c.taxi->ref_Player_distance_text = label("Distance_Text", c.obj);
    c.taxi->passenger_Drop_position = make("Drop", c.obj, {3, 0, 0});
    for (const char* l : {"frontlite1", "frontlite2"}) {
      sc::Object* o = make(l, c.obj);
      (std::string(l) == "frontlite1" ? c.taxi->frontlite1 : c.taxi->frontlite2) = o;
    }
    return c;
  }

  void frame() { world_->frame(kFrame); }
  void run(double seconds) {
    for (int n = static_cast<int>(std::ceil(seconds * 60 - 1e-6)); n > 0; --n) frame();
  }
  float fill(sc::Object* g) { return g->get_component<sc::Image>()->fill_amount(); }
  int gold() { return sc::prefs::get_int("Gold", 0); }

  std::unique_ptr<sc::World> world_;
  std::unique_ptr<sc::PhysicsSystem> phys_;
  level_test::CountingHost host_;
  sc::Object* root_ = nullptr;
  game::Scene_Organiser* so_ = nullptr;
  std::vector<level_test::Level> levels_;
  std::vector<level_test::Car> cars_;
  std::map<std::string, sc::Object*> dialogs_;
  sc::Label *drive_label_ = nullptr, *cash_text_ = nullptr, *anim_cash_ = nullptr, *countdown_ = nullptr;
  sc::Object *fuel_ = nullptr, *timer_bar_ = nullptr, *double_coins_ = nullptr, *coins_bar_ = nullptr;
};
