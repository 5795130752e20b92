/*
 * Plays taxi fares from boarding to payment, along with the cameras, lights and crash rule of the
 * driven car. make_level() builds and shows the scene and waits out the countdown; a test then
 * moves the car by setting its position and runs frames so that distances and triggers are
 * noticed. Boarding switches on the fare's marker, and standing in that zone for 4 s delivers the
 * passenger, which pays gold, adds drive time and calls the next one. The boarding step can't be
 * skipped, as the marker is hidden until then.
 */
#include "engine/ui/graphics.h"
#include "level_fixture.h"

// A taxi level driven with car 3: passengers below the level object, the first one shown, each
// with a hidden "dest" marker far along x.
class PassengerTest : public LevelTest {
 protected:
  // Plain pointers into the world, which owns the objects; they dangle once world_ is reset, so a
  // test that rebuilds must clear fares_ as well.
  struct Fare {
    game::Passenger_Controller* pc;
    sc::Object* dest;
    sc::Object* skin;
  };
  void SetUp() override { LevelTest::SetUp(); }
  void make_level(int passengers) {
    make_world();
    gc()->active_Car_no = 3;
    gc()->player_selected_Car = 0;  // the older chooser's index must not matter
    build(10, 100, passengers);
    for (int i = 0; i < passengers; ++i) {
      // Passengers stand 20 units apart along z, at 20, 40 and so on, while markers lie at x =
      // 200, 300 and so on. The car therefore can't meet a marker while it picks someone up.
      sc::Object* p = make("Passenger_" + std::to_string(i), levels_[0].obj, {0, 0, 20.f + 20 * i});
      if (i > 0) p->set_active(false);
      Fare f;
      f.pc = p->add_component<game::Passenger_Controller>();
      f.skin = make("skin", p);
      // Created without a parent, so the marker can be looked up by its bare name once it should
      // be gone.
      f.dest = zone("Dest_" + std::to_string(i), "dest", {200.f + 100 * i, 0, 0}, {6, 6, 6});
      f.dest->set_active(false);
      f.pc->ref_self_Dest_POS = f.dest;
      f.pc->ref_self_Bonus = 30;
      f.pc->ref_self_Reward_Cash = 100 + 50 * i;
      f.pc->ref_passenger_skin = f.skin;
      f.pc->Passenger_out_position = make("Out", nullptr, {-50, 0, 0});
      fares_.push_back(f);
    }
    show();
    car_ = cars_[3];
    run(4.1);  // the countdown
  }
  void car_to(sc::Vec3 p) { car_.obj->transform.set_position(p); }
  // Index 0 is the played level because make_world() selects level 1.
  float drive_time() { return levels_[0].meta->ref_level_Info.ref_basic_Time; }
  level_test::Car car_;
  std::vector<Fare> fares_;
};

TEST_F(PassengerTest, BoardsWithinTwoUnitsOnly) {
  make_level(1);
  ASSERT_TRUE(car_.taxi->is_passenger_in);  // a taxi level waits for its passenger
  sc::Vec3 p = fares_[0].pc->transform().position();
  struct Step {
    float distance;
    bool boarded;
  } steps[] = {{5, false}, {2.0f, false}, {1.9f, true}};
  // The limit itself is outside: exactly 2.0 units doesn't board, 1.9 does.
  for (Step s : steps) {
    SCOPED_TRACE(s.distance);
    car_to(p - sc::Vec3(0, 0, s.distance));
    run(0.1);
    EXPECT_EQ(fares_[0].pc->ref_passenger_picked, s.boarded);
  }
  EXPECT_TRUE(fares_[0].dest->active_self());
  EXPECT_EQ(fares_[0].pc->object()->parent(), car_.obj);
  EXPECT_TRUE(car_.taxi->is_car_busy);
  // Being picked and being inside are separate states: the skin is hidden and ispassengerinside
  // set by a second after the pick-up.
  run(1);
  EXPECT_FALSE(fares_[0].skin->active_self());
  EXPECT_TRUE(car_.taxi->ispassengerinside);
}

TEST_F(PassengerTest, NoBoardingWithoutAFareOrWithTheCarBusy) {
  struct Case {
    const char* name;
    bool passenger_in, busy;
  } cases[] = {{"not carrying", false, false}, {"car busy", true, true}};
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    make_level(1);
    // Set after make_level(), so that starting the scene can't overwrite the flags under test.
    car_.taxi->is_passenger_in = c.passenger_in;
    car_.taxi->is_car_busy = c.busy;
    // 1.5 units is within boarding reach, so nothing but the flags can keep the passenger out.
    car_to(fares_[0].pc->transform().position() - sc::Vec3(0, 0, 1.5f));
    run(0.2);
    EXPECT_FALSE(fares_[0].pc->ref_passenger_picked);
    phys_.reset();
    world_.reset();
    levels_.clear();
    cars_.clear();
    fares_.clear();
  }
}

// Two fares with car 3: each delivery pays once, adds its bonus time, and the second passenger
// is called once the first has been dropped; the last delivery leaves the car searching.
TEST_F(PassengerTest, TaxiLevelWithCarThreeDeliversEveryPassenger) {
  make_level(2);
  // Gold is a saved pref, so the payment is measured as a difference from this starting amount.
  int gold0 = gold();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    Fare& f = fares_[i];
    ASSERT_TRUE(f.pc->object()->active_self());
    EXPECT_EQ(f.pc->ref_player.get(), car_.obj);
    car_to(f.pc->transform().position() - sc::Vec3(0, 0, 1));
    run(0.1);
    ASSERT_TRUE(f.pc->ref_passenger_picked);
    // Copied now, because the delivery removes the marker object.
    sc::Vec3 dest = f.dest->transform.position();
    car_to(dest);
    run(2);
    EXPECT_TRUE(car_.second->enabled() || car_.first->enabled());
    EXPECT_TRUE(car_.taxi->counter_timer->object()->active_self());
    float before = drive_time();
    // 2 + 1.9 = 3.9 s in the zone is just short of the 4 s needed; the next 0.2 s complete them.
    run(1.9);
    EXPECT_FALSE(f.pc->reached_passenger);
    run(0.2);
    EXPECT_TRUE(f.pc->reached_passenger);
    EXPECT_EQ(world_->find_path("Dest_" + std::to_string(i)), nullptr);
    // The time was sampled 2.1 s earlier and the clock ran on meanwhile, so the 30 s bonus shows
    // up as a gain of 27.9.
    EXPECT_NEAR(drive_time(), before + 30 - 2.1f, 0.1);
    EXPECT_FLOAT_EQ(car_.taxi->left_time, 4);
    EXPECT_FALSE(car_.taxi->is_car_busy);
    EXPECT_EQ(f.pc->object()->parent(), nullptr);
    EXPECT_TRUE(f.skin->active_self());
    run(1);  // staying on pays nothing more
    EXPECT_EQ(so_->total_Passengers, 1 - i);
  }
  EXPECT_EQ(gold() - gold0, 100 + 150);
  EXPECT_EQ(so_->add_cash, 250);
  EXPECT_FALSE(car_.taxi->is_passenger_in);
  EXPECT_TRUE(car_.taxi->is_passenger_out);
  // The first passenger walked off and was sent to its exit after 3 s.
  EXPECT_LT(fares_[0].pc->transform().position().x, -40);
}

TEST_F(PassengerTest, LeavingAZoneStopsTheCountAndRestoresTheChaseCamera) {
  make_level(1);
  car_to(fares_[0].pc->transform().position() - sc::Vec3(0, 0, 1));
  run(0.1);
  car_to(fares_[0].dest->transform.position());
  run(1);
  EXPECT_TRUE(car_.second->enabled());
  EXPECT_FALSE(car_.first->enabled());
  run(1);
  car_to({0, 0, -300});
  run(0.2);
  // After about 2 s in the zone, 2 of the 4 remain: leaving keeps the count and doesn't refill it.
  EXPECT_NEAR(car_.taxi->left_time, 2, 0.1);
  EXPECT_TRUE(car_.first->enabled());
  EXPECT_FALSE(car_.second->enabled());
  EXPECT_FALSE(car_.taxi->counter_timer->object()->active_self());
  car_to(fares_[0].dest->transform.position());
  // 2.1 s would be too short for a fresh count of 4, so a delivery here proves that the old one
  // was resumed.
  run(2.1);
  EXPECT_TRUE(fares_[0].pc->reached_passenger);  // the count went on from about 2
}

TEST_F(PassengerTest, GuidanceLabelShowsWholeMetres) {
  make_level(1);
  car_to(fares_[0].pc->transform().position() - sc::Vec3(0, 0, 1));
  run(0.1);
  // The marker moved 12.7 units from the car.
  fares_[0].dest->transform.set_position(car_.obj->transform.position() + sc::Vec3(12.7f, 0, 0));
  // A few frames let the label catch up. 12.7 is cut to 12, where rounding would give 13.
  run(0.05);
  EXPECT_EQ(car_.taxi->ref_Player_distance_text->text(), "12m");
}

TEST_F(PassengerTest, CameraButtonTogglesChaseAndInsideView) {
  make_level(0);
  so_->Game_Dialouge("ChangeCamera");  // acts on car 3, the driven one
  run(0.05);
  EXPECT_TRUE(car_.inside->enabled());
  EXPECT_FALSE(car_.first->enabled());
  EXPECT_TRUE(car_.taxi->dashboard->active_self());
  so_->Game_Dialouge("ChangeCamera");
  run(0.05);
  EXPECT_TRUE(car_.first->enabled());
  EXPECT_FALSE(car_.inside->enabled());
  EXPECT_FALSE(car_.taxi->dashboard->active_self());
  // Sets the cameras as they are inside a drop zone. The button must then leave them alone, or it
  // would take the view away during a delivery.
  car_.second->set_enabled(true);
  car_.first->set_enabled(false);
  so_->Game_Dialouge("ChangeCamera");
  EXPECT_FALSE(car_.inside->enabled());
  EXPECT_TRUE(car_.second->enabled());
}

TEST_F(PassengerTest, HeadlightsFollowDayNight) {
  for (int night : {0, 1}) {
    SCOPED_TRACE(night);
    // Saved before make_level(), since that starts the car whose lights are checked.
    sc::prefs::set_int("DayNight", night);
    make_level(0);
    EXPECT_EQ(car_.taxi->frontlite1->active_self(), night == 1);
    EXPECT_EQ(car_.taxi->frontlite2->active_self(), night == 1);
    phys_.reset();
    world_.reset();
    levels_.clear();
    cars_.clear();
  }
}

TEST_F(PassengerTest, HardCrashFailsOnlyWithAnEmptyHealthGauge) {
  make_level(0);
  game::on_car_crash(car_.obj);
  run(0.05);
  EXPECT_FALSE(so_->is_game_failed);
  // The first crash, with the gauge not emptied, was harmless. With it at 0 the failure is raised
  // inside the call, before another frame.
  car_.taxi->health_Bar_value = 0;
  game::on_car_crash(car_.obj);
  EXPECT_TRUE(so_->is_game_failed);
  EXPECT_EQ(so_->fail_reason(), game::FailReason::kWrecked);
}
