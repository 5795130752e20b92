#include "engine/combat/projectiles.h"
#include "engine/nav/navmesh.h"
#include "game/hunt/animal.h"
#include "game/hunt/hunt_level.h"
#include "game/hunt/roof_gun.h"
#include "game/hunt/ui_controller.h"
#include "footprint.h"
#include "level_fixture.h"

using game::Hunt_Animal;
using game::Roof_Gun;

TEST(HuntWeapon, TheStoresChoiceWinsThenTheSavedIdThenTheFirstOwned) {
  const std::vector<bool> first_two{true, true, false, false, false}, all(5, true), none(5, false);
  const std::vector<bool> only_sniper{false, false, false, true, false};
  struct Case {
    int active, saved;
    const std::vector<bool>& owned;
    int expect;
  } cases[] = {
      {0, 0, all, 0}, {0, 3, all, 3}, {2, 3, all, 1},  // the store numbers its weapons from 1
      {0, 7, all, 0}, {9, 0, all, 0}, {0, -2, all, 0}, {5, 0, all, 4},
      // A weapon previewed in the store or tapped on the weapons screen but never bought.
      {5, 0, first_two, 0}, {0, 3, first_two, 0}, {0, 1, first_two, 1},
      {1, 0, only_sniper, 3}, {0, 2, none, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::chosen_weapon(c.active, c.saved, c.owned), c.expect) << c.active << " " << c.saved;
}

// A hunt scene built in code: the level fixture's organiser and cars, a combat display with a
// health bar, and a projectile pool.
class HuntRulesTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    make_world();
    build(1);
    sc::Object* hud = make("Combat_HUD", root_);
    ui_ = hud->add_component<game::UIController>();
    ui_->oxygen_Value = 1000;
    ui_->ref_HealthBar = make("HealthBar", hud)->add_component<sc::Image>();
    ui_->ref_ammos_Info = label("Ammo_Text", hud);
    sc::Object* p = make("Projectiles", root_);
    p->set_active(false);
    pool_ = p->add_component<sc::Projectiles>();
    pool_->capacity = 32;
    pool_->debris_capacity = 0;
    p->set_active(true);
    ground_ = make("Ground", root_, {0, -1, 0});
    ground_->add_component<sc::BoxCollider>()->size = {400, 2, 400};
    nav_ = make("NavMesh", root_)->add_component<sc::NavMesh>();
    nav_->size = {160, 10, 160};
    nav_->cell_size = 0.5f;
    nav_->agent_radius = 0.9f;  // half the diagonal of the animals' bodies
  }

  sc::Object* car() { return cars_[0].obj; }

  // An animal as the hunt's prefabs make one: a kinematic body walked by a navigation agent,
  // and for a carnivore a trigger of its sight round it.
  Hunt_Animal* animal(const char* name, sc::Vec3 at, bool carnivore, bool angry = false) {
    sc::Object* o = make(name, root_, at);
    o->tag = "Animal";
    auto* rb = o->add_component<sc::Rigidbody>();
    rb->kinematic = true;
    rb->mass = 100;
    auto* box = o->add_component<sc::BoxCollider>();
    box->size = {0.8f, 1.4f, 1.6f};
    box->center = {0, 0.7f, 0};
    o->add_component<sc::Damageable>()->hit_points = 50;
    auto* agent = o->add_component<sc::NavAgent>();
    agent->radius = 0.6f;
    agent->acceleration = 30;
    o->add_component<game::Animal_Enemy_Handler>();
    o->add_component<game::Animal_Navigator>();
    auto* a = o->add_component<Hunt_Animal>();
    a->carnivore = carnivore;
    a->angry_When_Hit = angry;
    a->give_Up_Range = 60;
    a->attack_Damage = 10;
    a->attack_Interval = 0.5f;
    if (carnivore) {
      sc::Object* sight = make("Sight", o, at);
      auto* sphere = sight->add_component<sc::SphereCollider>();
      sphere->radius = 30;
      sphere->trigger = true;
      sight->add_component<game::Enemy_Near_Trigger>();
    }
    return a;
  }
  float distance(Hunt_Animal* a) { return glm::length(a->transform().position() - car()->transform.position()); }

  game::UIController* ui_ = nullptr;
  sc::Projectiles* pool_ = nullptr;
  sc::Object* ground_ = nullptr;
  sc::NavMesh* nav_ = nullptr;
};

TEST_F(HuntRulesTest, AGrazerThatIsShotRunsAwayAndAKillLaysItDown) {
  show();
  Hunt_Animal* stag = animal("Stag", {0, 0, 20}, false);
  run(0.5);
  const float before = distance(stag);
  stag->object()->get_component<sc::Damageable>()->take_damage(10, {0, 1, 20}, {0, 0, 1});
  EXPECT_EQ(stag->state(), Hunt_Animal::kFlee);
  run(2);
  EXPECT_GT(distance(stag), before + 8);
  stag->object()->get_component<sc::Damageable>()->take_damage(100, {0, 1, 20}, {0, 0, 1});
  EXPECT_TRUE(stag->dead());
  EXPECT_FALSE(stag->object()->get_component<sc::Rigidbody>()->is_kinematic());
  const sc::Vec3 at = stag->transform().position();
  run(2);
  EXPECT_LT(glm::length(stag->transform().position() - at), 4.f) << "a dead animal walks no further";
}

TEST_F(HuntRulesTest, ACarnivoreComesForACarInSightAndBitesWhileItTouches) {
  show();
  Hunt_Animal* far = animal("Far_Lion", {0, 0, -80}, true);
  Hunt_Animal* lion = animal("Lion", {0, 0, 25}, true);
  run(0.1);
  EXPECT_EQ(lion->state(), Hunt_Animal::kChase);
  EXPECT_EQ(far->state(), Hunt_Animal::kRoam);
  run(6);
  EXPECT_GT(lion->bites(), 3);
  EXPECT_LT(ui_->health(), 0.7f);
  EXPECT_EQ(far->bites(), 0);
  // Once the level has ended its bites change nothing.
  ui_->GameCompleted();
  const float health = ui_->health();
  run(2);
  EXPECT_FLOAT_EQ(ui_->health(), health);
}

TEST_F(HuntRulesTest, ABigGrazerThatIsShotChargesTheCar) {
  show();
  Hunt_Animal* bull = animal("Bull", {10, 0, 20}, false, true);
  run(0.5);
  EXPECT_EQ(bull->state(), Hunt_Animal::kRoam);
  bull->object()->get_component<sc::Damageable>()->take_damage(5, {}, {});
  EXPECT_EQ(bull->state(), Hunt_Animal::kChase);
  run(6);
  EXPECT_GT(bull->bites(), 0);
}

// A rock between the car and a herd that is shot at: each animal charges round the rock, none
// walks through it, and they stand round the car apart from each other, biting, without pushing
// it away.
TEST_F(HuntRulesTest, ChargingAnimalsGoRoundARockAndStandApartAtTheCar) {
  sc::Object* rock = make("Rock", root_, {0, 1, 12});
  rock->add_component<sc::BoxCollider>()->size = {8, 2, 3};
  std::vector<Hunt_Animal*> herd;
  for (int i = 0; i < 4; ++i) {
    herd.push_back(animal(("Bull_" + std::to_string(i)).c_str(), {-3.f + 2 * i, 0, 22}, false, true));
    herd.back()->attack_Damage = 1;  // the car lasts until every one has bitten
  }
  cars_[0].body->use_gravity = true;  // it stands on the ground, free to be pushed about
  show();
  run(4.3);  // the countdown no longer holds the car
  const sc::Vec3 car_at = car()->transform.position();
  for (Hunt_Animal* a : herd) a->object()->get_component<sc::Damageable>()->take_damage(5, {}, {});
  const footprints::Rect stone = footprints::footprint(*rock->get_component<sc::BoxCollider>());
  for (int f = 0; f < 6 * 60; ++f) {
    frame();
    for (Hunt_Animal* a : herd)
      ASSERT_FALSE(footprints::overlap(footprints::footprint(*a->object()->get_component<sc::BoxCollider>()), stone))
          << a->name() << " walked into the rock at frame " << f;
  }
  for (size_t i = 0; i < herd.size(); ++i) {
    EXPECT_EQ(herd[i]->state(), Hunt_Animal::kChase) << herd[i]->name();
    EXPECT_GT(herd[i]->bites(), 0) << herd[i]->name();
    for (size_t j = i + 1; j < herd.size(); ++j) {
      sc::Vec3 d = herd[i]->transform().position() - herd[j]->transform().position();
      d.y = 0;
      EXPECT_GT(glm::length(d), 0.9f) << herd[i]->name() << " and " << herd[j]->name() << " stand in one spot";
    }
  }
  EXPECT_LT(glm::length(car()->transform.position() - car_at), 0.3f) << "the herd pushed the car";
}

// A carnivore's chase outlasts its sight: the car that drives out of the trigger is followed up
// to the give-up range; beyond it the animal goes home.
TEST_F(HuntRulesTest, AChaseGoesOnPastTheSightUpToTheGiveUpRange) {
  Hunt_Animal* wolf = animal("Wolf", {0, 0, 20}, true);
  show();
  run(0.2);
  ASSERT_EQ(wolf->state(), Hunt_Animal::kChase);
  cars_[0].body->teleport({0, 0, -30}, sc::Quat(1, 0, 0, 0));  // 50 m off: out of its sight
  run(1);
  EXPECT_EQ(wolf->state(), Hunt_Animal::kChase);
  EXPECT_LT(wolf->transform().position().z, 17.f) << "it runs after the car";
  cars_[0].body->teleport({0, 0, -75}, sc::Quat(1, 0, 0, 0));  // beyond 60 m
  run(0.5);
  EXPECT_EQ(wolf->state(), Hunt_Animal::kRoam);
  run(6);
  EXPECT_GT(wolf->transform().position().z, 15.f) << "it went back home";
}

// The gun: its weapons' magazines and ammunition, reloads, and the change to the next weapon owned.
TEST_F(HuntRulesTest, TheGunEmptiesItsMagazineReloadsAndStopsWhenAllIsSpent) {
  sc::prefs::set_int("WeaponsId", 1);
  sc::prefs::set_int("Weapon_Sub_Item1", 1);
  sc::prefs::set_int("Weapon_Sub_Item3", 1);  // owned; weapons 0, 2 and 4 are not
  sc::Object* gun_obj = make("Roof_Gun", car(), {0, 2, 0});
  auto* gun = gun_obj->add_component<Roof_Gun>();
  for (int i = 0; i < 5; ++i) {
    game::Hunt_Weapon w;
    w.Weapon_Name = "W" + std::to_string(i);
    w.fire_Interval = 0.1f;
    w.magazine = 2;
    w.ammunition = 3;
    w.reload_Time = 0.5f;
    w.spread = 0;
    w.lifetime = 0.2f;
    gun->weapons.push_back(w);
  }
  gun->ref_ui = ui_;
  gun->ref_projectiles = pool_;
  show();
  frame();
  EXPECT_EQ(gun->weapon(), 1);
  EXPECT_EQ(ui_->ref_ammos_Info->text(), "2/3");
  gun->set_trigger(true);
  run(0.15);  // two shots, 0.1 s apart
  EXPECT_EQ(gun->shots_fired(), 2);
  EXPECT_EQ(ui_->ref_ammos_Info->text(), "0/3");
  run(0.4);
  EXPECT_TRUE(gun->reloading());
  run(0.2);
  EXPECT_GE(gun->shots_fired(), 3);
  run(3);
  EXPECT_EQ(gun->shots_fired(), 5);  // 2 + 3, then nothing left
  EXPECT_EQ(ui_->ref_ammos_Info->text(), "0/0");
  gun->set_trigger(false);

  ui_->weaponChange();  // the next weapon owned: 3 (2 is not owned)
  frame();
  EXPECT_EQ(gun->weapon(), 3);
  EXPECT_EQ(ui_->ref_ammos_Info->text(), "2/3");
  ui_->VisibleChangeModeButton();
  ui_->weaponChange();  // and round again to the chosen one
  frame();
  EXPECT_EQ(gun->weapon(), 1);
  EXPECT_EQ(ui_->ref_ammos_Info->text(), "0/0");
}

TEST_F(HuntRulesTest, TheHuntsOrganiserLetsEveryLevelOfItsListBeChosen) {
  struct Case {
    int asked, played;
  } cases[] = {{11, 11}, {12, 11}, {0, 1}, {4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    sc::Object* o = make("Organiser", nullptr);
    o->set_active(false);
    auto* org = o->add_component<game::Hunt_Level_Organiser>();
    std::vector<sc::Object*> levels;
    for (int i = 0; i < 11; ++i) {
      sc::Object* l = make("Hunt_Level_" + std::to_string(i + 1), o);
      l->set_active(false);
      org->ref_level_Metas.push_back(l->add_component<game::Hunt_Level>());
      levels.push_back(l);
    }
    gc()->selected_Level = c.asked;
    o->set_active(true);
    EXPECT_EQ(gc()->selected_Level, c.played);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(levels[i]->active_self(), i + 1 == c.played) << i;
    world_->destroy(o);
    frame();
  }
}
