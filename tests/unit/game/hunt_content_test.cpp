// The hunt's field as the scene script makes it, played: on the bulls' level (eleven animals),
// with every animal shot at so that the bulls charge the standing car and the rest flee, no
// animal's body ever walks into a tree or a rock, the charging bulls stand round the car apart
// from each other, and the car is not shoved along by them.
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/combat/damage.h"
#include "engine/physics/physics.h"
#include "footprint.h"
#include "game/core/game_controller.h"
#include "game/hunt/animal.h"
#include "game/hunt/roof_gun.h"
#include "game/menus/store_inventory.h"
#include "game/menus/weapons_animals.h"
#include "game/hunt/ui_controller.h"
#include "game_fixture.h"

namespace {

using namespace footprints;

class HuntContentTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    world_ = std::make_unique<sc::World>(sc::WorldConfig{STUNTCAB_CONTENT_DIR});
    audio_ = std::make_unique<sc::AudioSystem>(sc::make_headless_audio(), STUNTCAB_CONTENT_DIR);
    phys_ = std::make_unique<sc::PhysicsSystem>();
    world_->add_system(phys_.get());
  }
  void TearDown() override {
    // The world goes first because it was handed a bare pointer to the physics system. Left to
    // themselves, members are destroyed in reverse order of declaration, which would free phys_
    // before world_, so these resets and their order must stay.
    world_.reset();
    phys_.reset();
    audio_.reset();
    GameTest::TearDown();
  }
  // Steps whole frames, 60 to the second, with any fraction cut off: 4.5 gives 270 frames. The
  // callback runs after each frame, so it sees where that frame left the bodies; an empty one is
  // skipped.
  void run(double seconds, const std::function<void()>& each = {}) {
    for (int n = static_cast<int>(seconds * 60); n > 0; --n) {
      world_->frame(kFrame);
      if (each) each();
    }
  }

  std::unique_ptr<sc::World> world_;
  std::unique_ptr<sc::AudioSystem> audio_;
  std::unique_ptr<sc::PhysicsSystem> phys_;
};

TEST_F(HuntContentTest, AnimalsGoRoundTreesAndRocksAndDoNotPileUpAtTheCar) {
  // Both choices come before the load, because the scene's organiser reads the chosen level as it
  // wakes.
  game::Game_Controller::Instance()->selected_Level = 9;
  game::Game_Controller::Instance()->active_Car_no = 0;
  ASSERT_TRUE(world_->load_scene_now("Hunt"));
  world_->frame(kFrame);
  sc::Object* car = world_->find_path("Car_0");
  ASSERT_TRUE(car);

  struct Obstacle {
    std::string name;
    Rect at;
  };
  std::vector<Obstacle> obstacles;
  // Walks the tree from one object down and keeps a box only if its object's name starts with one
  // of the two prefixes. It is a std::function because a plain lambda cannot call itself by name.
  // The footprints are taken once, which holds as long as trees and rocks stand still.
  std::function<void(sc::Object*)> gather = [&](sc::Object* o) {
    auto* box = o->get_component<sc::BoxCollider>();
    if (box && (o->name.rfind("Tree_", 0) == 0 || o->name.rfind("Rock_", 0) == 0)) obstacles.push_back({o->name, footprint(*box)});
    for (auto& c : o->children()) gather(c.get());
  };
  for (sc::Object* root : world_->all_roots()) gather(root);
  // Without this floor, renamed trees and rocks would leave the list empty and the walk below
  // would pass with nothing checked.
  ASSERT_GT(obstacles.size(), 60u);

  std::vector<game::Hunt_Animal*> animals, bulls;
  for (sc::Object* o : world_->find_all_with_tag("Animal")) {
    auto* a = o->get_component<game::Hunt_Animal>();
    ASSERT_TRUE(a) << o->name;
    animals.push_back(a);
    if (a->species == "bull") bulls.push_back(a);
  }
  ASSERT_EQ(animals.size(), 11u);
  ASSERT_EQ(bulls.size(), 4u);

  auto* ui = game::Game_Controller::Instance()->ref_UIController.get();
  ASSERT_TRUE(ui);
  // The level ends when this clock runs out, so it must outlast the 44.5 seconds played here.
  ui->oxygen_Value = 1000;
  run(4.5);  // the countdown
  const sc::Vec3 car_at = car->transform.position();
  for (game::Hunt_Animal* a : animals)
    a->object()->get_component<sc::Damageable>()->take_damage(1, a->transform().position(), {0, 0, 1});

  int frame = 0;
  std::string walked_into;  // the first animal met inside a tree or rock
  run(40, [&] {
    ui->reset_HealthBAR();  // the bites go on all through
    // The counter rises on each call but the bodies are compared on every third: 2400 frames give
    // 800 checks. After the first frame with a hit the rest are skipped, so the message keeps that
    // frame's number.
    if (++frame % 3 || !walked_into.empty()) return;
    for (game::Hunt_Animal* a : animals) {
      const Rect body = footprint(*a->object()->get_component<sc::BoxCollider>());
      // Pairs whose middles are 12 or more apart are passed over before the overlap test, so an
      // obstacle reaching further than that from its middle would need a larger distance.
      for (const Obstacle& o : obstacles)
        if (glm::length(o.at.mid - body.mid) < 12 && overlap(body, o.at))
          walked_into = a->name() + " walked into " + o.name + " at frame " + std::to_string(frame);
    }
  });
  EXPECT_EQ(walked_into, "");
  for (size_t i = 0; i < bulls.size(); ++i) {
    EXPECT_EQ(bulls[i]->state(), game::Hunt_Animal::kChase) << bulls[i]->name();
    EXPECT_GT(bulls[i]->bites(), 0) << bulls[i]->name() << " never reached the car";
    // Starting at i + 1 compares each pair once, six pairs for four bulls, where they stand after
    // the last frame.
    for (size_t j = i + 1; j < bulls.size(); ++j)
      EXPECT_FALSE(overlap(footprint(*bulls[i]->object()->get_component<sc::BoxCollider>()),
                           footprint(*bulls[j]->object()->get_component<sc::BoxCollider>())))
          << bulls[i]->name() << " and " << bulls[j]->name() << " stand in one another";
  }
  sc::Vec3 pushed = car->transform.position() - car_at;
  // Height is dropped so that the car settling on the ground does not count as being shoved.
  pushed.y = 0;
  EXPECT_LT(glm::length(pushed), 0.5f) << "the bulls shoved the car along";
}

// A weapon's index means the same weapon in the item store, on the weapons screen (the saved
// "WeaponsId") and on the hunt's roof guns.
TEST_F(HuntContentTest, TheStoreTheWeaponsScreenAndTheRoofGunsListTheWeaponsAlike) {
  ASSERT_TRUE(world_->load_scene_now("Main_Menu"));
  world_->frame(kFrame);
  auto* store = world_->find_component<game::Store_Inventroy>();
  ASSERT_TRUE(store);
  ASSERT_GT(store->ref_Inventory_Types.size(), 1u);
  // The names are copied out because the store goes away with the menu scene when the hunt is
  // loaded further down.
  std::vector<std::string> sold;
  for (const auto& item : store->ref_Inventory_Types[1].ref_Inventory_Sub_Types) sold.push_back(item.inventory_Sub_name);
  ASSERT_EQ(sold.size(), 5u);
  // Searches depth first and returns the first screen found. The return type is spelled out
  // because the lambda returns both a pointer and nullptr, from which it could not be deduced.
  std::function<game::Weapons_Screen*(sc::Object*)> screen = [&](sc::Object* o) -> game::Weapons_Screen* {
    if (auto* w = o->get_component<game::Weapons_Screen>()) return w;
    for (auto& c : o->children())
      if (auto* w = screen(c.get())) return w;
    return nullptr;
  };
  game::Weapons_Screen* weapons = nullptr;
  for (sc::Object* r : world_->all_roots())
    if (!weapons) weapons = screen(r);
  ASSERT_TRUE(weapons);
  // Equal lengths are asserted first, since the loop indexes one list by the other's size.
  ASSERT_EQ(weapons->ref_Weapons_Meta.size(), sold.size());
  for (size_t i = 0; i < sold.size(); ++i) EXPECT_EQ(weapons->ref_Weapons_Meta[i].Weapon_Id, static_cast<int>(i));

  ASSERT_TRUE(world_->load_scene_now("Hunt"));
  world_->frame(kFrame);
  for (int car = 0; car < 6; ++car) {
    sc::Object* c = world_->find_path("Car_" + std::to_string(car));
    ASSERT_TRUE(c);
    auto* gun = c->get_component_in_children<game::Roof_Gun>(true);
    ASSERT_TRUE(gun) << c->name;
    ASSERT_EQ(gun->weapons.size(), sold.size()) << c->name;
    for (size_t i = 0; i < sold.size(); ++i) EXPECT_EQ(gun->weapons[i].Weapon_Name, sold[i]) << c->name << " weapon " << i;
  }
}

}  // namespace
