/*
 * Plays the hunt's combat display and its bomb-defusing ring in a small world built in code,
 * without the real scene's objects. The fixture wires a display and steps one frame so that it
 * starts; a test then calls its methods or presses keys, steps more frames and reads back labels,
 * bar, panels, saved settings and the time scale. Many effects arrive a moment after the call that
 * causes them, so the checks stand on both sides of a delay. The display must be built before any
 * helper that reads it is used, and saved settings must be written before that.
 */
#include "engine/audio/audio.h"
#include "engine/locale/localisation.h"
#include "engine/ui/controls.h"
#include "game/audio/sound_controller.h"
#include "game/core/constants.h"
#include "game/core/palette.h"
#include "game/hunt/ui_controller.h"
#include "level_fixture.h"

using game::UI_helpingHand;
using game::UIController;

// A combat display as a hunt scene wires it: clock label, health bar, medikit and ammunition
// labels, cross-hair, weapon-change button, the three hidden panels, a hidden loading screen and
// skip prompt, and a sound controller whose clicks the headless audio counts.
class HuntDisplayTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    make_world(true);
    audio_ = std::make_unique<sc::AudioSystem>(sc::make_headless_audio(), STUNTCAB_CONTENT_DIR);
    make("Constants", nullptr)->add_component<game::Constants>();
    sc::Object* snd = make("Sound_Controller", nullptr);
    snd->add_component<sc::AudioSource>();
    auto* s = snd->add_component<game::Sound_Controller>();
    // The clips carry the very names that the start counts are asked for later; a different name
    // here would leave those counts at zero.
    s->ButtonSound = "ButtonSound";
    s->gameComplete = "gameComplete";
  }
  void TearDown() override {
    audio_.reset();
    LevelTest::TearDown();
  }

  // Builds the display with the given seconds on its clock. The bar and labels do not exist yet
  // when the component is added, so they are all wired before the closing frame, in which start-up
  // can write to them.
  UIController* display(float seconds = 100) {
    sc::Object* hud = make("Combat_HUD", nullptr);
    ui_ = hud->add_component<UIController>();
    ui_->oxygen_Value = seconds;
    ui_->Remaining_Time = label("Remaining_Time", hud);
    ui_->ref_HealthBar = make("HealthBar", hud)->add_component<sc::Image>();
    ui_->ref_availble_HealthTEXT = label("Medikit_Text", hud);
    ui_->ref_ammos_Info = label("Ammo_Text", hud);
    sc::Object* cross = make("CrossHair", hud);
    cross->set_active(false);
    ui_->ref_crossHair = cross->add_component<sc::Image>();
    sc::Object* change = make("ChangeMode", hud);
    change->add_component<sc::Button>();
    ui_->ChangeModeButton = change;
    // The order is the index that panel() takes: 0 for pause, 1 for complete, 2 for failed.
    for (const char* n : {"Pause_Panel", "Complete_Panel", "Failed_Panel"}) {
      sc::Object* p = make(n, hud);
      p->set_active(false);
      ui_->ref_gameStatusPanel.push_back(p);
    }
    for (const char* n : {"Loading", "Skip_Prompt"}) {
      sc::Object* p = make(n, hud);
      // The two start in opposite states, so that each test sees a change: the skip prompt is
      // shown until Skip hides it, the loading screen hidden until Home shows it.
      p->set_active(std::string(n) == "Skip_Prompt");
      (std::string(n) == "Loading" ? ui_->ref_LoadingScreen : ui_->ref_skip) = p;
    }
    frame();
    return ui_;
  }
  bool panel(int i) { return ui_->ref_gameStatusPanel[i]->active_self(); }
  sc::Image* bar() { return ui_->ref_HealthBar.get(); }
  std::string text(const sc::Ref<sc::Label>& l) { return l->text(); }
  long long clicks() { return audio_->start_count("ButtonSound"); }
  static bool same(sc::Color a, sc::Color b) { return a == b; }

  std::unique_ptr<sc::AudioSystem> audio_;
  UIController* ui_ = nullptr;
};

TEST_F(HuntDisplayTest, StartsGreenWithTheSavedMedikitsAndRegisters) {
  // A stale value is saved before the display starts, so the zero read afterwards proves that
  // starting resets it. The default of -1 in the reads tells a written zero from a missing key.
  sc::prefs::set_int("resetstate", 5);
  display();
  EXPECT_EQ(gc()->ref_UIController.get(), ui_);
  EXPECT_TRUE(same(bar()->color, UIController::kGreen));
  EXPECT_EQ(text(ui_->ref_availble_HealthTEXT), "1");  // none saved: one
  EXPECT_EQ(sc::prefs::get_int("resetstate", -1), 0);
  EXPECT_EQ(sc::prefs::get_int("effect", -1), 0);
  ui_->set_Ammos_Status(12, 60);
  EXPECT_EQ(text(ui_->ref_ammos_Info), "12/60");
}

TEST_F(HuntDisplayTest, TheClockShowsWholeSecondsAndFailsOnce) {
  display(1.5f);
  run(0.1);
  EXPECT_EQ(text(ui_->Remaining_Time), "1");  // 1.4 cut toward zero
  run(0.5);
  EXPECT_EQ(text(ui_->Remaining_Time), "0");
  EXPECT_EQ(ui_->ref_gameStatus, UIController::None);
  // In all 1.55 seconds have now passed on a clock of 1.5. The level counts as ended at once,
  // while the panel follows only after a short delay, which is why it is checked both before and
  // after the next 0.25 seconds.
  run(0.95);  // past zero
  // Complete means that the level is over, not that it was won: a failure sets it too, and
  // can_call_Status then stays false to keep a second ending out.
  EXPECT_EQ(ui_->ref_gameStatus, UIController::Complete);
  EXPECT_FALSE(ui_->can_call_Status);
  EXPECT_FALSE(panel(2));
  run(0.25);
  EXPECT_TRUE(panel(2));
  // Later frames, still below zero, call the failure again and change nothing.
  ui_->ref_gameStatusPanel[2]->set_active(false);
  run(1);
  EXPECT_FALSE(panel(2));
  EXPECT_FALSE(ui_->is_invoking("GameFail"));
}

TEST_F(HuntDisplayTest, DamageTurnsTheBarYellowThenRedAndAnEmptyBarFails) {
  display();
  sc::Object* pain = make("Pain", nullptr);
  pain->set_active(false);
  ui_->ref_painObj = pain;
  // Damage is in hundredths of the bar and adds up over the steps: 1 - 0.35 = 0.65 falls below 0.7
  // and turns yellow, 0.65 - 0.30 = 0.35 falls below 0.4 and turns red, and the last 40 would
  // leave -0.05, which is held at 0 and fails the level.
  struct Step {
    float damage, fill;
    sc::Color color;
    bool failed;
  } steps[] = {{35, 0.65f, UIController::kYellow, false}, {30, 0.35f, UIController::kRed, false}, {40, 0, UIController::kRed, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.damage);
    ui_->damage_HealthBAR(s.damage);
    EXPECT_NEAR(bar()->fill_amount(), s.fill, 1e-5f);
    EXPECT_TRUE(same(bar()->color, s.color));
    EXPECT_EQ(ui_->ref_gameStatus == UIController::Complete, s.failed);
  }
  EXPECT_TRUE(pain->active_self());  // shown by the hits; the missing fader is skipped
  run(0.3);
  EXPECT_TRUE(panel(2));
}

TEST_F(HuntDisplayTest, ABarLeftAtExactlyTheEdgeKeepsItsColour) {
  display();
  // Neither edge picks a colour, so a bar that drops from 1 straight to 0.4 skips yellow and stays
  // green.
  ui_->damage_HealthBAR(60);  // 0.4 from green
  EXPECT_FLOAT_EQ(bar()->fill_amount(), 0.4f);
  EXPECT_TRUE(same(bar()->color, UIController::kGreen));
  ui_->reset_HealthBAR();
  ui_->damage_HealthBAR(35);  // yellow
  ui_->damage_HealthBAR(25);  // 0.4 from yellow
  EXPECT_TRUE(same(bar()->color, UIController::kYellow));
  // The reset must bring back green as well as a full bar, since the 0.7 that follows picks no
  // colour and would otherwise still show yellow.
  ui_->reset_HealthBAR();
  ui_->damage_HealthBAR(30);  // exactly 0.7: green stays
  EXPECT_TRUE(same(bar()->color, UIController::kGreen));
}

// With the colour-blind-safe palette on, the same rules pick the palette's good, low and
// critical colours, so the bar still says good, low and critical apart.
TEST_F(HuntDisplayTest, TheSafePaletteDrawsTheSameThreeStepsInItsOwnColours) {
  sc::prefs::set_int("Palette", 1);
  display();
  EXPECT_TRUE(same(bar()->color, game::health_color(1, true)));
  ui_->damage_HealthBAR(35);
  // The bar stands at 0.65 here; 0.4 is merely another health value that gives the palette's low
  // colour.
  EXPECT_TRUE(same(bar()->color, game::health_color(0.4f, true)));
  ui_->damage_HealthBAR(30);
  EXPECT_TRUE(same(bar()->color, game::health_color(0, true)));
  // If two steps shared a colour, the checks above could not tell them apart.
  EXPECT_FALSE(same(game::health_color(1, true), game::health_color(0.4f, true)));
  EXPECT_FALSE(same(game::health_color(0.4f, true), game::health_color(0, true)));
  sc::prefs::set_int("Palette", 0);
}

TEST_F(HuntDisplayTest, OneMedikitRefillsAndAddsTimeASecondLaterThenNone) {
  sc::prefs::set_int("Madikit", 1);
  display(50);
  ui_->damage_HealthBAR(75);
  // The refill and the spent medikit show at once, but the 15 extra seconds come about a second
  // later: absent after 0.9 seconds, present after 1.1.
  ui_->consume_Health();
  EXPECT_FLOAT_EQ(bar()->fill_amount(), 1);
  EXPECT_TRUE(same(bar()->color, UIController::kGreen));
  EXPECT_EQ(sc::prefs::get_int("Madikit", -1), 0);
  EXPECT_EQ(text(ui_->ref_availble_HealthTEXT), "0");
  const float before = ui_->oxygen_Value;
  run(0.9);
  EXPECT_NEAR(ui_->oxygen_Value, before - 0.9f, 0.02f);
  run(0.2);
  EXPECT_NEAR(ui_->oxygen_Value, before - 1.1f + 15, 0.02f);
  ui_->damage_HealthBAR(50);
  // With none left the call does nothing: the bar stays at half and the saved count does not fall
  // below zero.
  ui_->consume_Health();
  EXPECT_FLOAT_EQ(bar()->fill_amount(), 0.5f);
  EXPECT_EQ(sc::prefs::get_int("Madikit", -1), 0);
}

TEST_F(HuntDisplayTest, OnlyTheFirstOfTwoJumpsHalfASecondApartCounts) {
  display();
  // A jump raises can_Jump for a brief pulse, gone within 0.15 seconds, and lowers can_Click,
  // which bars further jumps for longer.
  ui_->jump();
  EXPECT_TRUE(ui_->can_Jump);
  EXPECT_FALSE(ui_->can_Click);
  run(0.15);
  EXPECT_FALSE(ui_->can_Jump);
  run(0.35);
  ui_->jump();
  EXPECT_FALSE(ui_->can_Jump);
  // This is 1.1 seconds after the first jump but only 0.6 after the refused one, so a refused jump
  // does not start the lock again.
  run(0.6);
  EXPECT_TRUE(ui_->can_Click);
  ui_->jump();
  EXPECT_TRUE(ui_->can_Jump);
}

TEST_F(HuntDisplayTest, FireTicksEveryQuarterSecondWhileHeldAndOnTheFKey) {
  display();
  ui_->firePressed();
  std::vector<float> ticks;
  // fireRate holds the world time of the latest tick, not a rate, so a change in it marks a tick
  // and the difference between two is the gap.
  float last = ui_->fireRate;
  for (int f = 0; f < 60; ++f) {
    frame();
    if (ui_->fireRate != last) ticks.push_back(last = ui_->fireRate);
  }
  ASSERT_GE(ticks.size(), 2u);
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i] - ticks[i - 1], 0.2833f, 0.001f);  // 17 frames
  ui_->fireReleased();
  run(1);
  EXPECT_EQ(ui_->fireRate, last);
  world_->input().set_key("f", true);
  frame();
  // The key ticks in the very frame it goes down, so the stored time equals the world's time now.
  EXPECT_NEAR(ui_->fireRate, static_cast<float>(world_->time()), 1e-4f);
  world_->input().set_key("f", false);
}

TEST_F(HuntDisplayTest, WeaponChangeLocksItsButtonForTwoSecondsAndZoomToggles) {
  display();
  auto* btn = ui_->ChangeModeButton->get_component<sc::Button>();
  ui_->weaponChange();
  EXPECT_EQ(ui_->weaponIndex, 1);
  EXPECT_TRUE(ui_->ref_crossHair->object()->active_self());
  EXPECT_FALSE(btn->interactable);
  // The lock is checked on both sides of two seconds, at 1.9 and 2.1.
  run(1.9);
  EXPECT_FALSE(btn->interactable);
  run(0.2);
  EXPECT_TRUE(btn->interactable);
  ui_->zoom();
  EXPECT_FALSE(ui_->ref_crossHair->object()->active_self());
  ui_->zoom();
  EXPECT_TRUE(ui_->ref_crossHair->object()->active_self());
}

TEST_F(HuntDisplayTest, PauseAndTheBackKeyPauseOnlyWhilePlaying) {
  display();
  world_->input().set_key("escape", true);
  frame();
  world_->input().set_key("escape", false);
  EXPECT_EQ(sc::time::scale(), 0);
  EXPECT_TRUE(panel(0));
  // Pausing left the time scale at 0, so time is set going before the click, whose effect is
  // looked for 0.15 seconds later.
  ui_->ResetTime();
  ui_->ButtonClicked("Resume");
  run(0.15);
  EXPECT_FALSE(panel(0));
  EXPECT_EQ(sc::time::scale(), 1);

  // Once the level has ended, neither the Pause button nor the back key may stop time or open the
  // panel.
  ui_->GameCompleted();
  ui_->ButtonClicked("Pause");
  run(0.15);
  EXPECT_FALSE(panel(0));
  EXPECT_EQ(sc::time::scale(), 1);
  const long long before = clicks();
  world_->input().set_key("escape", true);
  frame();
  frame();  // held: a click each frame, no pause
  world_->input().set_key("escape", false);
  EXPECT_EQ(clicks(), before + 2);
  EXPECT_FALSE(panel(0));
  EXPECT_EQ(sc::time::scale(), 1);
}

TEST_F(HuntDisplayTest, CompletionWinsOverALaterFailureWithItsTiming) {
  display();
  ui_->GameCompleted();
  // This empties the bar, which would fail a level still in play; the earlier completion keeps its
  // claim.
  ui_->damage_HealthBAR(100);
  // The completion sound has started by 2.1 seconds, but the panel is still to come and is looked
  // for again at 7.1.
  run(2.1);
  EXPECT_EQ(audio_->start_count("gameComplete"), 1);
  EXPECT_FALSE(panel(1));
  run(5);
  EXPECT_TRUE(panel(1));
  EXPECT_FALSE(panel(2));
}

TEST_F(HuntDisplayTest, NextRaisesTheLevelAndReloadsTheSceneAndSkipHides) {
  display();
  ui_->ButtonClicked("Skip");
  run(0.15);
  EXPECT_FALSE(ui_->ref_skip->active_self());
  sc::time::set_scale(0);  // the failed panel's buttons reset time first
  gc()->selected_Level = 3;
  ui_->ResetTime();
  ui_->ButtonClicked("Next");
  // The reload takes the display built by this test with it, so ui_ must not be used from here on.
  run(0.15);
  EXPECT_EQ(gc()->selected_Level, 4);
  EXPECT_EQ(world_->active_scene_name(), "Mission1");
  EXPECT_EQ(world_->find_path("Combat_HUD"), nullptr);  // a fresh copy of the scene
  EXPECT_EQ(sc::time::scale(), 1);
}

TEST_F(HuntDisplayTest, HomeShowsTheLoadingScreen) {
  display();
  ui_->ButtonClicked("Home");
  run(0.15);
  EXPECT_TRUE(ui_->ref_LoadingScreen->active_self());
}

// The defusing display: a ring under its display object, and the text in the game's English.
class DefuseTest : public HuntDisplayTest {
 protected:
  void SetUp() override {
    HuntDisplayTest::SetUp();
    ASSERT_TRUE(sc::localisation().load(std::string(STUNTCAB_CONTENT_DIR) + "/locale"));
    sc::localisation().set_language("en");
  }
  // Builds a hidden ring whose fill grows by the given step each frame while shown: 0.01 takes a
  // hundred frames, 0.5 takes two. The last frame lets the component start before it is used.
  UI_helpingHand* hand(float step) {
    sc::Object* holder = make("Combat_HUD", nullptr);
    auto* h = holder->add_component<UI_helpingHand>();
    sc::Object* d = make("Defuse_Display", holder);
    d->set_active(false);
    h->helping_Loader = make("Defuse_Ring", d)->add_component<sc::Image>();
    h->helping_Loader->set_fill_amount(0);
    h->ref_healing = label("Defuse_Text", d);
    h->loading_value = step;
    frame();
    return h;
  }
};

TEST_F(DefuseTest, FillsOneStepAFrameAndHidesWhenFull) {
  UI_helpingHand* h = hand(0.01f);
  EXPECT_EQ(gc()->ref_UIHelpingHand.get(), h);
  frame();
  EXPECT_FLOAT_EQ(h->helping_Loader->fill_amount(), 0);  // hidden: nothing moves
  h->show_helpingLoader();
  for (int pct = 1; pct <= 5; ++pct) {
    frame();
    EXPECT_EQ(h->ref_healing->text(), "Bomb Defusing : " + std::to_string(pct) + " %");
  }
  // With the five frames above this makes 99, one short of full, so the display must still be
  // showing.
  for (int i = 0; i < 94; ++i) frame();
  EXPECT_TRUE(h->display()->active_self());
  frame();  // the hundredth step fills it
  EXPECT_FALSE(h->display()->active_self());
  EXPECT_FLOAT_EQ(h->helping_Loader->fill_amount(), 0);
}

TEST_F(DefuseTest, AFinishedRingStaysFullUntilReset) {
  UI_helpingHand* h = hand(0.5f);
  // With this flag set a full ring stays at 1 on screen instead of emptying and hiding; the reset
  // clears the flag and hides it.
  h->isFinished = true;
  h->show_helpingLoader();
  frame();
  EXPECT_EQ(h->ref_healing->text(), "Bomb Defusing : 50 %");
  run(0.5);
  EXPECT_FLOAT_EQ(h->helping_Loader->fill_amount(), 1);
  EXPECT_TRUE(h->display()->active_self());
  h->reset_helpingLoader();
  EXPECT_FALSE(h->isFinished);
  EXPECT_FALSE(h->display()->active_self());
}

// Eighths are exact in binary, so these are true ties: 12.5 goes down to 12 and 37.5 up to 38.
// Rounding halves up would give 13, cutting off would give 37.
TEST(DefuseText, RoundsHalvesToEven) {
  EXPECT_EQ(UI_helpingHand::progress_percent(0.5f), 50);
  EXPECT_EQ(UI_helpingHand::progress_percent(0.125f), 12);
  EXPECT_EQ(UI_helpingHand::progress_percent(0.375f), 38);
}

TEST_F(DefuseTest, TheTextKeepsItsWordsInEveryLanguage) {
  // French is the saved language before the display starts, yet the line is still expected in its
  // English words.
  sc::prefs::set_string("setlanguage", "French");
  UI_helpingHand* h = hand(0.25f);
  h->isFinished = true;
  h->show_helpingLoader();
  frame();
  EXPECT_EQ(h->ref_healing->text(), "Bomb Defusing : 25 %");
  // The language belongs to one shared object, so it is set to English again for whatever runs
  // next.
  sc::localisation().set_language("en");
}
