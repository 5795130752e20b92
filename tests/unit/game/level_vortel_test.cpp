/*
 * Checks the rules that the player's car applies during a level: the held start, fuel, pick-ups,
 * parking, slow-motion stunt sections and the ways to fail. The fixture leaves the car in its
 * countdown, and most tests call drive_off() first because the car is held until then. They then
 * put a tagged or named collider at the car and run a few frames, so that the physics reports the
 * contact to the car's script. Outcomes are read from the shared level state in so_, from the
 * gauges and from which objects are left in the world.
 */
#include "engine/ui/graphics.h"
#include "level_fixture.h"

// The player's car at the start point of level 1, run through its countdown when asked.
class VortelTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    make_world(true);
    build();
    show();
    // Copied after build(), which sets up the cars; the copy refers to the same objects as
    // cars_[0].
    car_ = cars_[0];
  }
  // The countdown takes four seconds; the extra 0.1 s makes sure the car is released.
  void drive_off() { run(4.1); }
  // A pick-up or zone at the car, reported by the next physics step.
  sc::Object* at_car(const std::string& name, const std::string& tag) {
    // The position is read at the time of the call, so a car that moves on afterwards leaves the
    // zone behind.
    return zone(name, tag, car_.obj->transform.position(), {1, 1, 1});
  }
  level_test::Car car_;
};

TEST_F(VortelTest, CountdownHoldsTheCarFourSeconds) {
  EXPECT_TRUE(car_.body->is_kinematic());
  EXPECT_FALSE(coins_bar_->active_self());
  EXPECT_FLOAT_EQ(fill(double_coins_), 0);
  std::vector<std::string> texts;
  for (int s = 0; s < 4; ++s) {
    // Samples fall in the middle of each text, at 0.5, 1.5, 2.5 and 3.5 s. The last step is
    // shortened to 0.4 s so that the loop ends at 3.9 s, just before the release.
    run(0.5);
    texts.push_back(countdown_->text());
    run(s < 3 ? 0.5 : 0.4);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"3", "2", "1", "开始!"}));
  EXPECT_TRUE(car_.body->is_kinematic());  // 3.9 s: still held
  EXPECT_EQ(car_.run->b, 1);
  EXPECT_FLOAT_EQ(fill(fuel_), 1);
  run(0.2);
  EXPECT_FALSE(car_.body->is_kinematic());
  EXPECT_EQ(car_.run->b, 0);
  EXPECT_EQ(world_->find_path("countDown_txt"), nullptr);
}

TEST_F(VortelTest, FuelRunsOutFortySecondsAfterTheCountdownUnlessRefilled) {
  drive_off();
  run(10);
  // Ten of forty seconds are used: 30 / 40 = 0.75.
  EXPECT_NEAR(fill(fuel_), 0.75, 0.01);
  at_car("can", "Fuel");
  run(0.1);
  EXPECT_NEAR(car_.run->FuelLeft, 40, 0.1);
  EXPECT_EQ(world_->find_path("can"), nullptr);
  // About 39.8 s after the refill the tank still holds a little, and 0.3 s later it is empty.
  // Without the refill the level would have failed some ten seconds earlier.
  run(39.7);
  EXPECT_FALSE(so_->is_game_failed);
  run(0.3);
  EXPECT_TRUE(so_->is_game_failed);
  EXPECT_EQ(so_->fail_reason(), game::FailReason::kOutOfFuel);
  EXPECT_TRUE(dialogs_["Game_Failed"]->active_self());
}

// The pick-up table, in one run: each row enters a new pick-up at the car.
TEST_F(VortelTest, PickUps) {
  drive_off();
  // The rows build on each other and must stay in this order: the multiplier taken in the second
  // row doubles the coins in the next two and has run out by the fifth.
  struct Row {
    const char* tag;
    int cash;         // added to the level's cash
    bool multiplier;  // the multiplier frame shows afterwards
    double wait;      // seconds run before this row
  } rows[] = {
      {"coins", 1, false, 0},
      {"coinscheck", 5, true, 0},
      {"coins", 2, true, 1},
      {"coins", 2, true, 3.5},  // 4.5 s after the multiplier pick-up
      {"coins", 1, false, 1},   // 5.5 s: over
      {"Obstacle", 10, false, 0},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(n) + " " + r.tag);
    run(r.wait);
    int before = so_->cash;
    // A name of its own for each pick-up lets find_path show that this very object was removed.
    std::string name = "pick_" + std::to_string(n++);
    at_car(name, r.tag);
    run(0.05);
    EXPECT_EQ(so_->cash - before, r.cash);
    EXPECT_EQ(world_->find_path(name), nullptr);
    EXPECT_EQ(coins_bar_->active_self(), r.multiplier);
  }
  // The sum of the cash column: 1 + 5 + 2 + 2 + 1 + 10 = 21.
  EXPECT_EQ(gold(), 21);
  sc::Object* blast = world_->find_path("Explosion");
  ASSERT_NE(blast, nullptr);
  EXPECT_NEAR(glm::distance(blast->transform.position(), car_.obj->transform.position()), 0, 0.01);
  EXPECT_TRUE(level_test::same_rotation(blast->transform.euler(), {0, 0, -90}));
  EXPECT_EQ(cash_text_->text(), "21金币");
}

TEST_F(VortelTest, MultiplierGaugeEmptiesInFiveSeconds) {
  drive_off();
  at_car("x2", "coinscheck");
  run(0.05);
  EXPECT_NEAR(fill(double_coins_), 1, 0.02);
  run(2.5);
  // About 2.5 of 5 s are gone, so half is left; the next 2.6 s pass the end, where the gauge must
  // read exactly 0.
  EXPECT_NEAR(fill(double_coins_), 0.5, 0.02);
  run(2.6);
  EXPECT_FLOAT_EQ(fill(double_coins_), 0);
  EXPECT_FALSE(coins_bar_->active_self());
}

TEST_F(VortelTest, ParkingFourSecondsCompletesAndLeavingRestartsTheCount) {
  drive_off();
  sc::Object* park = at_car("Parking", "parking");
  run(3);
  // Three of the four seconds have passed, which leaves 1 / 4 of the bar.
  EXPECT_NEAR(fill(timer_bar_), 0.25, 0.02);
  park->transform.set_position({0, 50, 0});  // the car leaves the zone
  run(0.1);
  EXPECT_FLOAT_EQ(fill(timer_bar_), 1);
  EXPECT_FLOAT_EQ(car_.run->timeLeft, 4);
  park->transform.set_position(car_.obj->transform.position());
  // The count starts again from 4, so 3.9 s are too few even though the car had already parked for
  // 3 s before.
  run(3.9);
  EXPECT_FALSE(so_->is_game_completed);
  int cash = so_->cash;
  run(0.2);
  EXPECT_TRUE(so_->is_game_completed);
  EXPECT_EQ(sc::time::scale(), 0);
  EXPECT_EQ(so_->cash, cash + 50);
  EXPECT_EQ(sc::prefs::get_int("NewLevel", 0), 2);
  EXPECT_EQ(gc()->selected_Level, 2);  // advanced once
  // The car is still in the zone; the bonus of 50 must not be paid again.
  run(1);
  EXPECT_EQ(so_->cash, cash + 50);
}

TEST_F(VortelTest, TaxiParkingWaitsForTheLastDelivery) {
  drive_off();
  so_->total_Passengers = 1;
  at_car("Parking", "parking");
  // Longer than the four seconds that parking normally needs, so the open delivery is what holds
  // completion back.
  run(4.5);
  EXPECT_FALSE(so_->is_game_completed);
  so_->total_Passengers = 0;
  run(4.1);
  EXPECT_TRUE(so_->is_game_completed);
}

TEST_F(VortelTest, ParkingDisabledCarNeverCompletes) {
  car_.run->a = 1;
  drive_off();
  at_car("Parking", "parking");
  // Two seconds more than a normal parking takes, so a running count would have finished.
  run(6);
  EXPECT_FALSE(so_->is_game_completed);
}

TEST_F(VortelTest, StuntSectionsSlowTimeAndPlaceTheCircleCamera) {
  drive_off();
  struct Case {
    const char* trigger;
    sc::Vec3 section, cam_pos, cam_rot;
  } cases[] = {
      {"rotate_path", {0, 63, 0}, {-325, 19, -570}, {0, -93, 0}},
      {"rotate_path1", {0, 0, 0}, {-626, 17, -596}, {0, -93, 0}},
      {"rotate_path2", {0, 63, 0}, {-322, 18, -574}, {0, -93, 0}},
      {"rotate_path3", {0, -1, 0}, {-344, 18, -599}, {0, 90, 0}},
  };
  // Same order as the cases above, since index i pairs a reference with its expected values.
  sc::Ref<sc::Object>* fields[] = {&car_.run->rotate_path, &car_.run->rotate_path1, &car_.run->rotate_path2,
                                   &car_.run->rotate_path3};
  for (int i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.trigger);
    sc::Object* section = make(std::string("section_") + c.trigger, nullptr);
    *fields[i] = section;
    // The tag is neutral here: the car's script tells these triggers apart by object name.
    sc::Object* trigger = at_car(c.trigger, "Untagged");
    run(0.05);
    EXPECT_EQ(sc::time::scale(), 0.5f);
    EXPECT_TRUE(level_test::same_rotation(section->transform.local_euler(), c.section));
    EXPECT_NEAR(glm::distance(car_.stunt_camera->transform.position(), c.cam_pos), 0, 0.01);
    EXPECT_TRUE(level_test::same_rotation(car_.stunt_camera->transform.local_euler(), c.cam_rot));
    EXPECT_TRUE(car_.circle->enabled());
    EXPECT_FALSE(car_.first->enabled());
    EXPECT_NE(world_->find_path(c.trigger), nullptr);  // the trigger stays
    // The slow-motion trigger still overlaps the car, so it is removed before the one that
    // restores normal speed is placed.
    world_->destroy(trigger);
    // Renamed before the next physics step, so the contact is reported under the name that ends
    // the section.
    at_car(std::string("fast_") + c.trigger, "Untagged")->name = "rotate_fast";
    run(0.05);
    EXPECT_EQ(sc::time::scale(), 1);
    EXPECT_FALSE(car_.circle->enabled());
    EXPECT_TRUE(car_.first->enabled());
    world_->destroy(world_->find_path("rotate_fast"));
    run(0.05);
  }
}

TEST_F(VortelTest, BottomGroundAndFailZoneFail) {
  drive_off();
  zone("BottomCollider", "BottomCollider", car_.obj->transform.position() + sc::Vec3(0, -3, 0), {20, 1, 20}, false);
  car_.body->set_velocity({0, -6, 0});
  run(1);
  EXPECT_TRUE(so_->is_game_failed);
  EXPECT_EQ(so_->fail_reason(), game::FailReason::kFellOff);
}

// A car that lands on its wheels touches the ground only with their rays, never with its body.
TEST_F(VortelTest, StandingOnTheBottomGroundFails) {
  drive_off();
  sc::Vec3 at = car_.obj->transform.position();
  zone("Track", "Untagged", at + sc::Vec3(0, -1.2, 0), {20, 1, 20}, false);
  run(0.5);
  EXPECT_FALSE(so_->is_game_failed);  // a track piece below is no ground
  // Placed 30 units to the side, clear of the track box, so that after the teleport the wheels
  // stand on this ground alone.
  zone("BottomCollider", "BottomCollider", at + sc::Vec3(30, -1.2, 0), {20, 1, 20}, false);
  car_.body->teleport(at + sc::Vec3(30, 0, 0), car_.obj->transform.rotation());
  run(0.1);
  EXPECT_TRUE(so_->is_game_failed);
  EXPECT_EQ(so_->fail_reason(), game::FailReason::kFellOff);
}

TEST_F(VortelTest, FailZoneFailsAndTurnsSolid) {
  drive_off();
  sc::Object* fz = at_car("FailZone", "Untagged");
  fz->add_component<game::wheelcollidercheck>();
  run(0.05);
  EXPECT_TRUE(so_->is_game_failed);
  EXPECT_EQ(so_->fail_reason(), game::FailReason::kFellOff);
  EXPECT_FALSE(fz->get_component<sc::BoxCollider>()->is_trigger());
}

TEST_F(VortelTest, SecondParkingTriggerParksTheCar) {
  drive_off();
  // parkVortel sits on its own trigger; what stays inside it is tagged "Cube".
  sc::Object* extra = zone("ExtraPark", "Untagged", {500, 0, 0}, {3, 3, 3});
  extra->add_component<game::parkVortel>()->loadVortel = car_.obj;
  run(0.05);
  zone("Cube", "Cube", {500, 0, 0}, {1, 1, 1}, true)->add_component<sc::Rigidbody>()->kinematic = true;
  run(2);
  // Two of four seconds are counted although the car itself is far from this zone: the cube's stay
  // runs the car's own parking timer.
  EXPECT_LT(car_.run->timeLeft, 2.1f);
}

// A car without rules clears pick-ups and blows obstacles up, and nothing is paid.
TEST_F(VortelTest, MenuCarClearsPickUpsWithoutRules) {
  // Far from the player's car, whose rules would otherwise collect the same pick-ups and pay for
  // them.
  sc::Object* bot = zone("Bot", "Untagged", {900, 0, 0}, {2, 1, 4}, false);
  bot->add_component<sc::Rigidbody>()->kinematic = true;
  bot->add_component<game::menuscript>()->barrel = "Explosion";
  for (const char* tag : {"coins", "Obstacle", "Fuel"}) zone(std::string("m_") + tag, tag, {900, 0, 0}, {1, 1, 1});
  run(0.05);
  for (const char* tag : {"coins", "Obstacle", "Fuel"}) EXPECT_EQ(world_->find_path(std::string("m_") + tag), nullptr) << tag;
  EXPECT_NE(world_->find_path("Explosion"), nullptr);
  EXPECT_EQ(so_->cash, 0);
}
