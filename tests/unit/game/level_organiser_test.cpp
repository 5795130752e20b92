/*
 * Checks how a level starts, counts money and time, pauses and ends. A test calls make_world(),
 * which resets the game controller's level fields, then sets its chosen level or car, lets build()
 * create the hidden scene and show() wake it and run one frame. After that it mostly calls the
 * organiser or raises a flag, and reads the outcome from labels, dialogs, the time scale, saved
 * prefs and the adverts counted by host_. A level chosen before make_world() would be overwritten.
 */
#include "engine/ui/graphics.h"
#include "level_fixture.h"

// The chosen level is switched on (capped at 10), the chosen car placed at its start and shown.
TEST_F(LevelTest, ChosenLevelAndCarAreSwitchedOn) {
  struct Case {
    // Level 12 is past the last one: it is written back as 10, so levels_[9] is shown and the car
    // stands at x = 900.
    int selected, expect_level;
  } cases[] = {{1, 1}, {4, 4}, {12, 10}};
  for (Case c : cases) {
    SCOPED_TRACE(c.selected);
    make_world();
    gc()->selected_Level = c.selected;
    gc()->active_Car_no = 3;
    build();
    show();
    EXPECT_EQ(gc()->selected_Level, c.expect_level);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(levels_[i].obj->active_self(), i + 1 == c.expect_level) << i;
    EXPECT_EQ(so_->ref_selected_level_Meta.get(), levels_[c.expect_level - 1].meta);
    EXPECT_EQ(gc()->ref_Scene_Organiser.get(), so_);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cars_[i].obj->active_self(), i == 3) << i;
    EXPECT_FLOAT_EQ(cars_[3].obj->transform.position().x, 100.f * (c.expect_level - 1));
    EXPECT_EQ(so_->selected_Car, 3);  // one car index everywhere
    EXPECT_FALSE(anim_cash_->object()->active_self());
    EXPECT_FALSE(dialogs_["loading_Screen"]->active_self());
    // The next round builds a new scene in the same fixture. build() appends to levels_ and cars_,
    // so without clearing them levels_[0] would still point into the destroyed world; dialogs_ is
    // overwritten by name.
    phys_.reset();
    world_.reset();
    levels_.clear();
    cars_.clear();
  }
}

TEST_F(LevelTest, CashLabelsAndSavedGold) {
  make_world();
  build();
  show();
  // The label counts this level's takings from zero while the pref adds to what was saved: 1 + 2 +
  // 12 shows 15, and 7 + 15 leaves 22.
  sc::prefs::set_int("Gold", 7);
  so_->add_Cashh(1);
  so_->add_Cashh(2);
  EXPECT_EQ(cash_text_->text(), "3金币");
  so_->add_Cashh(12);
  EXPECT_EQ(cash_text_->text(), "15金币");
  EXPECT_EQ(gold(), 22);

  // Passenger rewards keep their own counter on the same label and show the floating label.
  int passengers = so_->total_Passengers = 2;
  // The label reads 150, not 165, since the 15 above sit in another counter, yet both kinds reach
  // the same pref: 22 + 150 = 172. Each call also takes one passenger off the total.
  so_->add_Cash(100);
  so_->add_Cash(50);
  EXPECT_EQ(cash_text_->text(), "150金币");
  EXPECT_EQ(anim_cash_->text(), "50");
  EXPECT_TRUE(anim_cash_->object()->active_self());
  EXPECT_EQ(anim_cash_->object()->get_component<sc::Animator>()->current_state(), "cash_Anim_1");
  EXPECT_EQ(gold(), 172);
  EXPECT_EQ(so_->total_Passengers, passengers - 2);
  run(0.85);
  EXPECT_TRUE(anim_cash_->object()->active_self());
  run(0.1);
  EXPECT_FALSE(anim_cash_->object()->active_self());
}

TEST_F(LevelTest, DriveTimerWaitsThreeSecondsKeepsBonusAndFailsAtZero) {
  make_world();
  build(10, 10);
  show();
  game::Level_Meta* meta = levels_[0].meta;
  run(2.9);
  EXPECT_FALSE(meta->canStartTimer);
  // Bonus time counts even while the timer still waits: 10 + 5 = 15.
  so_->add_time(5);
  EXPECT_FLOAT_EQ(meta->ref_level_Info.ref_basic_Time, 15);
  run(0.2);
  EXPECT_TRUE(meta->canStartTimer);
  run(2);
  EXPECT_NEAR(meta->ref_level_Info.ref_basic_Time, 13, 0.2);
  EXPECT_EQ(drive_label_->text(), "12");  // whole seconds, fraction cut off
  // After this the runs add up to 18.0 s, the 3 s wait plus 15 s of drive time, so the failure has
  // to fall within the 0.3 s that follow.
  run(12.9);
  EXPECT_FALSE(so_->is_game_failed);
  run(0.3);
  EXPECT_TRUE(so_->is_game_failed);
  EXPECT_EQ(so_->fail_reason(), game::FailReason::kTimeUp);
  EXPECT_TRUE(dialogs_["Game_Failed"]->active_self());
  EXPECT_EQ(sc::time::scale(), 0);
}

TEST_F(LevelTest, NoDriveTimeFailsInTheFirstFrame) {
  make_world();
  // Zero drive time fails without sitting out the three-second wait.
  build(10, 0);
  show();
  frame();
  EXPECT_TRUE(so_->is_game_failed);
}

// A failure and a completion raised in one frame: only the failed dialog, one advert, once.
TEST_F(LevelTest, FailureBeatsCompletionWithOneAdvert) {
  make_world();
  build();
  show();
  so_->gameovercalled();  // the parking's completion, which shows its dialog at once
  so_->is_game_failed = true;
  frame();
  EXPECT_TRUE(dialogs_["Game_Failed"]->active_self());
  EXPECT_FALSE(dialogs_["Game_Completed"]->active_self());
  EXPECT_EQ(host_.count("ShowAD_Button"), 1);
  EXPECT_EQ(sc::time::scale(), 0);
  // Restarting time, hiding the dialog and raising the flag again must bring back neither dialog
  // nor advert: a failure is handled once per level.
  sc::time::set_scale(1);
  so_->DeActiveDialouge();
  so_->is_game_failed = true;
  run(0.5);
  EXPECT_EQ(host_.count("ShowAD_Button"), 1);
  EXPECT_FALSE(dialogs_["Game_Failed"]->active_self());
}

TEST_F(LevelTest, CompletionStopsTimeAndAdvancesProgress) {
  make_world();
  gc()->selected_Level = 2;
  build();
  show();
  so_->gameovercalled();
  EXPECT_EQ(sc::time::scale(), 0);
  EXPECT_TRUE(dialogs_["Game_Completed"]->active_self());
  EXPECT_EQ(gc()->selected_Level, 3);
  EXPECT_EQ(sc::prefs::get_int("NewLevel", 0), 3);
  frame();
  EXPECT_EQ(host_.count("ShowAD_Button"), 1);
}

// The dialog buttons; the scene switches at the end of the frame.
TEST_F(LevelTest, DialogButtons) {
  struct Case {
    const char* name;
    bool complete_first;  // the level was completed before the button
    const char* scene;    // active scene afterwards
    float scale;
    int adverts;  // requested by the button itself
    int level;    // selected_Level afterwards (level 2 is played)
  } cases[] = {
      {"Pause", false, "Mission1", 0, 1, 2},
      {"Resume", false, "Mission1", 1, 0, 2},
      {"Home", false, "Main_Menu", 1, 0, 2},
      {"Restart", false, "NewGame", 1, 0, 2},
      {"Nextlevel", false, "Mission1", 1, 0, 3},
      {"Nextlevel", true, "Mission1", 1, 0, 3},  // the level after the one just finished
      {"Unknown", false, "Mission1", 1, 0, 2},
  };
  for (Case c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.complete_first ? " after completion" : ""));
    make_world(true);
    gc()->selected_Level = 2;
    build();
    show();
    if (c.complete_first) {
      so_->gameovercalled();
      frame();
      // Drops the advert requested by the completion itself, so the count below is the button's
      // own.
      host_.methods.clear();
    }
    so_->Game_Dialouge(c.name);
    // Finishing level 2 has already moved the selection to 3, so Nextlevel must not add one again;
    // without a completion the button makes the step itself.
    EXPECT_EQ(gc()->selected_Level, c.level);
    EXPECT_EQ(sc::time::scale(), c.scale);
    EXPECT_EQ(host_.count("ShowAD_Button"), c.adverts);
    if (std::string(c.name) == "Pause") {
      EXPECT_TRUE(dialogs_["Game_Paused"]->active_self());
    }
    // Nextlevel loads Mission1 again, so the scene name can't show that a switch was asked for;
    // the loading screen can. It is read before frame(), which ends with the switch.
    if (c.scene != std::string("Mission1") || std::string(c.name) == "Nextlevel") {
      EXPECT_TRUE(dialogs_["loading_Screen"]->active_self());
    }
    frame();
    EXPECT_EQ(world_->active_scene_name(), c.scene);
    host_.methods.clear();
    phys_.reset();
    world_.reset();
    levels_.clear();
    cars_.clear();
  }
}

TEST_F(LevelTest, ResumeAfterPauseRestoresTimeAndHidesTheDialog) {
  make_world();
  build();
  show();
  so_->Game_Dialouge("Pause");
  EXPECT_EQ(host_.count("ShowAD_Button"), 1);
  so_->Game_Dialouge("Resume");
  EXPECT_EQ(sc::time::scale(), 1);
  EXPECT_FALSE(dialogs_["Game_Paused"]->active_self());
  EXPECT_EQ(host_.count("ShowAD_Button"), 1);
}

// The back key and a gamepad's start button pause the level and resume it from the pause
// dialog, a press at a time; over a result dialog they do nothing.
TEST_F(LevelTest, BackKeyAndStartButtonPauseAndResume) {
  make_world();
  build();
  show();
  for (const char* key : {"escape", "start"}) {
    SCOPED_TRACE(key);
    world_->input().tap_key(key);
    frame();
    EXPECT_TRUE(dialogs_["Game_Paused"]->active_self());
    EXPECT_EQ(sc::time::scale(), 0);
    // The time scale is 0 here, so the key has to be noticed by a frame in which game time stands
    // still.
    world_->input().tap_key(key);
    frame();
    EXPECT_FALSE(dialogs_["Game_Paused"]->active_self());
    EXPECT_EQ(sc::time::scale(), 1);
  }
  so_->is_game_failed = true;
  frame();
  ASSERT_TRUE(dialogs_["Game_Failed"]->active_self());
  world_->input().tap_key("escape");
  frame();
  EXPECT_FALSE(dialogs_["Game_Paused"]->active_self());
  EXPECT_TRUE(dialogs_["Game_Failed"]->active_self());
  EXPECT_EQ(sc::time::scale(), 0);
}

TEST_F(LevelTest, NextLevelOnTheLastLevelReloadsIt) {
  make_world();
  gc()->selected_Level = 10;
  build();
  show();
  // Level 10 equals totalLevels, so the selection stays put. No frame follows, as this world has
  // no content folder to load a scene from.
  so_->Game_Dialouge("Nextlevel");
  EXPECT_EQ(gc()->selected_Level, 10);
}

TEST_F(LevelTest, PassengerIndexCycles) {
  make_world();
  build();
  show();
  so_->ref_passengers_types = {make("a", nullptr), make("b", nullptr), make("c", nullptr)};
  std::vector<int> got;
  // The first index handed out is 1, not 0; with three types it wraps to 0 after 2.
  for (int i = 0; i < 5; ++i) got.push_back(so_->Get_Passenger_Index());
  EXPECT_EQ(got, (std::vector<int>{1, 2, 0, 1, 2}));
}

TEST_F(LevelTest, DrivenCarIsTheActiveCarOfTheLoadedLevel) {
  make_world();
  gc()->active_Car_no = 4;
  build();
  // The scene is still hidden, so its organiser hasn't woken and there is no driven car yet.
  EXPECT_EQ(game::driven_car(), nullptr);
  show();
  EXPECT_EQ(game::driven_car(), cars_[4].obj);
}
