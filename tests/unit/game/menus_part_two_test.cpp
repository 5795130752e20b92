// The local rules of the settings, exit and daily bonus dialogs, the carousels and the animal
// names; their behaviour through the real menu is in the menu playtests.
#include <string>
#include <vector>

#include "engine/core/services.h"
#include "engine/services/clock.h"
#include "engine/services/settings.h"
#include "engine/store/prefs.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/menus/daily_reward.h"
#include "game/menus/menu_common.h"
#include "game/menus/settings_exit.h"
#include "game/menus/weapons_animals.h"
#include "game_fixture.h"

using game::Daily_Reward;

namespace {

// The countdown's fields are not padded: 9 hours and 5 minutes give "9:5:0". For 90061 seconds,
// the 86400 of a whole day drop out and the remaining 3661 give "1:1:1".
TEST(MenuRules, CountdownCarouselAndDates) {
  struct Countdown {
    int64_t seconds;
    const char* text;
  } countdowns[] = {{86399, "23:59:59"}, {9 * 3600 + 5 * 60, "9:5:0"}, {0, "0:0:0"},
                    {86400, "0:0:0"}, {90061, "1:1:1"}};  // whole days are not shown
  for (const Countdown& c : countdowns) EXPECT_EQ(Daily_Reward::countdown_text(c.seconds), c.text) << c.seconds;

  // Stepping wraps at both ends: 3 of 4 forward gives 0, and 0 of 4 back gives 3. A single item
  // stays at 0, and an empty list must also give 0, which a plain remainder by n could not do.
  struct Step {
    int index, n;
    bool forward;
    int want;
  } steps[] = {{0, 4, true, 1}, {2, 4, true, 3}, {3, 4, true, 0}, {0, 4, false, 3}, {3, 4, false, 2},
               {0, 1, true, 0}, {0, 1, false, 0}, {0, 0, true, 0}};
  for (const Step& s : steps)
    EXPECT_EQ(game::carousel_step(s.index, s.n, s.forward), s.want) << s.index << " of " << s.n;

  // Text that cannot be read as a saved date yields kEarliest instead of an error.
  EXPECT_EQ(Daily_Reward::read_date(""), Daily_Reward::kEarliest);
  EXPECT_EQ(Daily_Reward::read_date("3/11/2026 8:30:00 AM"), Daily_Reward::kEarliest);  // not the saved form
  EXPECT_EQ(Daily_Reward::read_date("2026-03-11T08:30:00"), (sc::DateTime{2026, 3, 11, 8, 30, 0}));
}

// The global services are pointed at members of this fixture, so that tests control time and
// settings and can see opened links in opened_ and quit requests in quits_. Nothing leaves the
// test process.
class MenuDialogsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A fixed starting time keeps the daily bonus independent of the machine's clock.
    clock_.set({2026, 3, 10, 8, 0, 0});
    sc::services().clock = &clock_;
    sc::services().settings = &settings_;
    sc::services().open_url = [this](const std::string& url) {
      opened_.push_back(url);
      return true;
    };
    sc::services().quit = [this] { ++quits_; };
  }
  // The order matters: the world goes first, while the services its objects may use are still
  // there, and the services are then emptied because they hold pointers to clock_ and settings_
  // and lambdas that capture this.
  void TearDown() override {
    world_.reset();
    sc::services() = sc::Services{};
    GameTest::TearDown();
  }
  void load(const char* scene) {
    // The message after the assertion is evaluated only when loading fails, so front() is not
    // called on the empty error list of a good load.
    world_ = std::make_unique<sc::World>(sc::WorldConfig{make_content({{"Menu", scene}})});
    ASSERT_TRUE(world_->load_scene_now("Menu")) << world_->last_load_errors().front();
    world_->frame(kFrame);
  }
  // Time passes as single frames, 60 to the second, with the clock moved just before each world
  // frame so that both agree. Adding 0.5 rounds to the nearest count, so a product falling
  // slightly under a whole number loses no frame: 0.2 gives 12 frames and 0.05 gives 3.
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
      clock_.advance(kFrame);
      world_->frame(kFrame);
    }
  }
  // Returns null when the path does not exist. The tests use the result unchecked, so a wrong path
  // in a scene crashes the test instead of failing an expectation.
  template <class T>
  T* find(const char* path) {
    sc::Object* o = world_->find_path(path);
    return o ? o->get_component<T>() : nullptr;
  }

  sc::DeviceClock clock_;
  sc::Settings settings_;
  std::unique_ptr<sc::World> world_;
  std::vector<std::string> opened_;
  int quits_ = 0;
};

// The dialog starts inactive, so the test decides when it is first shown. The slider's own value
// of 0.9 differs from the 0.7 saved by the test, and its change event calls Set_Sensitivity, which
// does the saving.
const char* kSettings = R"({"objects": [
  {"name": "Constants", "components": [{"type": "Constants"}]},
  {"name": "Setting_Dialog", "active": false, "components": [{"type": "Setting_Screen",
     "Sound_btn": "Sound", "Music_btn": "Music", "OnSprite": "on", "OffSprite": "off",
     "sensitivity_Slider": "Sensitivity"}],
   "children": [
    {"name": "Sound", "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Music", "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Sensitivity", "components": [{"type": "Slider", "min_value": 0.1, "max_value": 0.9, "value": 0.9,
       "on_value_changed": [{"target": "Setting_Dialog", "method": "Set_Sensitivity"}]}]}]}]})";

TEST_F(MenuDialogsTest, SettingsShowTheSavedSwitchesAndSliderAndSaveEachMove) {
  // The stored switch is inverted: 1 shows the "off" picture and 0 the "on" one. Sound has no
  // value set here and shows "on".
  sc::prefs::set_int("MusicValue", 1);
  sc::prefs::set_float("Rotation_Sensitivity", 0.7f);
  load(kSettings);
  sc::Object* dialog = world_->find_path("Setting_Dialog");
  dialog->set_active(true);  // first showing: the slider as saved, then the pictures
  world_->frame(kFrame);
  auto* slider = find<sc::Slider>("Sensitivity");
  EXPECT_FLOAT_EQ(slider->value(), 0.7f);
  EXPECT_EQ(find<sc::Image>("Sound")->sprite, "on");
  EXPECT_EQ(find<sc::Image>("Music")->sprite, "off");

  slider->set_value(0.3f);  // as a drag would
  EXPECT_FLOAT_EQ(sc::prefs::get_float("Rotation_Sensitivity", 0), 0.3f);
  slider->set_value(0.25f);
  EXPECT_FLOAT_EQ(sc::prefs::get_float("Rotation_Sensitivity", 0), 0.25f);

  // Reopened, it shows the last saved value even after the slider was moved without saving.
  dialog->set_active(false);
  // Moving the slider without its event leaves 0.25 in prefs, so the reopened dialog has to read
  // prefs to get back from 0.9.
  slider->set_value_without_notify(0.9f);
  dialog->set_active(true);
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);

  auto* screen = dialog->get_component<game::Setting_Screen>();
  screen->ButtonClicked("Music");
  // The click takes effect only after a short delay, so the frames must run before the results are
  // read.
  seconds(0.2);
  EXPECT_EQ(sc::prefs::get_int("MusicValue", -1), 0);
  EXPECT_EQ(find<sc::Image>("Music")->sprite, "on");
  screen->ButtonClicked("OK");
  seconds(0.2);
  EXPECT_FALSE(dialog->active_self());
}

const char* kExit = R"({"objects": [
  {"name": "Exit_Dialog", "components": [{"type": "Exit_Screen", "ref_Hot_Games": [
      {"item_Name": "Sky_Rally", "game_Sprite": "sky", "game_Image": "G0", "game_Link": "https://old.example/sky"},
      {"item_Name": "Harbour_Tow", "game_Sprite": "tow", "game_Image": "G1", "game_Link": "https://b.example/tow"}]}],
   "children": [
    {"name": "G0", "components": [{"type": "Image"}]},
    {"name": "G1", "components": [{"type": "Image"}]}]}]})";

TEST_F(MenuDialogsTest, ExitOpensPromotedLinksFromTheSettingsAndQuitsOnYes) {
  // The key is "promoted_games." followed by the item's item_Name. When set, it wins over the
  // game_Link in the scene.
  settings_.set("promoted_games.Sky_Rally", "https://a.example/sky");
  load(kExit);
  EXPECT_EQ(find<sc::Image>("G0")->sprite, "sky");  // icons put on when shown
  EXPECT_EQ(find<sc::Image>("G1")->sprite, "tow");
  auto* exit = find<game::Exit_Screen>("Exit_Dialog");
  exit->ButtonClicked(0);
  EXPECT_TRUE(opened_.empty());  // after the click and 0.1 s
  seconds(0.2);
  exit->ButtonClicked(1);  // no setting for it: the scene's own link
  exit->ButtonClicked(2);  // outside the list: nothing
  exit->ButtonClicked(-1);
  seconds(0.2);
  // Comparing the whole list also checks the order and that the two clicks outside the list added
  // nothing.
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://a.example/sky", "https://b.example/tow"}));

  // A name the dialog does not know neither quits nor closes it.
  exit->BaiscButton("Maybe");
  seconds(0.2);
  EXPECT_EQ(quits_, 0);
  EXPECT_TRUE(world_->find_path("Exit_Dialog")->active_self());
  exit->BaiscButton("YES");
  seconds(0.2);
  EXPECT_EQ(quits_, 1);
}

// Three days: gems (paid as Cash), a kind that pays nothing, and medikits.
const char* kDaily = R"({"objects": [
  {"name": "Store", "components": [{"type": "Store_Inventroy", "ref_Inventory_Types": [
      {"inventory_name": "Medikits", "_PlayerPrefesKey": "Madikit"}, {"inventory_name": "Weapons"}]}]},
  {"name": "Bonus", "components": [{"type": "Daily_Reward", "Reward_Dialouge": "Reward", "Reward_Image": "Picture",
     "ref_Get_Daily_Bonus": [
       {"selected_Item": "Cash", "bonus_Quantity": 50, "bonus_Button": "D0", "reward_Sprite": "gems"},
       {"selected_Item": "Gems", "bonus_Quantity": 50, "bonus_Button": "D1", "reward_Sprite": "nothing"},
       {"selected_Item": 4, "bonus_Quantity": 2, "bonus_Button": "D2", "reward_Sprite": "medikits"}]}]},
  {"name": "D0", "components": [{"type": "Image"}, {"type": "Button"}]},
  {"name": "D1", "components": [{"type": "Image"}, {"type": "Button"}]},
  {"name": "D2", "components": [{"type": "Image"}, {"type": "Button"}]},
  {"name": "Reward", "active": false, "children": [{"name": "Picture", "components": [{"type": "Image"}]}]}]})";

TEST_F(MenuDialogsTest, DailyBonusPaysTheDayOfItsKindAndShowsWhatWasPaid) {
  sc::prefs::set_int("First_Time", 1);  // no first-start medikit in the counts below
  load(kDaily);
  auto* bonus = find<Daily_Reward>("Bonus");
  // The amounts are running totals, not payments per day. Day 0 pays 50 gems; day 1 pays nothing,
  // so 50 remains; day 2 adds 2 medikits, and the next day wraps from 2 to 0.
  struct Claim {
    int gems, medikits, next_day;
    const char* picture;
  } claims[] = {{50, 0, 1, "gems"}, {50, 0, 2, "nothing"}, {50, 2, 0, "medikits"}};
  for (const Claim& c : claims) {
    SCOPED_TRACE(c.picture);
    // No day button pressed: the claim is the day that is up.
    bonus->StartCounter(24);
    EXPECT_EQ(sc::prefs::get_int("Gems", 0), c.gems);
    EXPECT_EQ(sc::prefs::get_int("Madikit", 0), c.medikits);
    EXPECT_EQ(sc::prefs::get_int("CurrentItem", -1), c.next_day);
    // CurrentItem has already moved on by now, so the picture must belong to the day paid, not to
    // the stored index: after day 2 the index is 0, whose picture would be "gems".
    EXPECT_EQ(find<sc::Image>("Picture")->sprite, c.picture);  // also on the wrap to day 0
    bonus->ButtonClicked("OK");
    seconds(0.2);
    // 25 hours go beyond the 24 given to StartCounter, and the three frames after it let the
    // component see the new time before the next claim.
    clock_.advance(25 * 3600);
    seconds(0.05);
  }
  // An unknown kind in the scene is a load error naming it.
  std::string bad = kDaily;
  // The search includes the quotes and is case-sensitive, so it finds the kind of day 1 and not
  // the "gems" sprite. The length 6 is the four letters plus both quotes.
  bad.replace(bad.find("\"Gems\""), 6, "\"Gold\"");
  // Without this reset, the new world would be built while the old one still existed, since the
  // assignment destroys the old one last.
  world_.reset();
  world_ = std::make_unique<sc::World>(sc::WorldConfig{make_content({{"Menu", bad}})});
  // load() cannot be used here because it asserts that loading succeeds.
  EXPECT_FALSE(world_->load_scene_now("Menu"));
  ASSERT_FALSE(world_->last_load_errors().empty());
  EXPECT_NE(world_->last_load_errors()[0].find("unknown bonus kind \"Gold\""), std::string::npos)
      << world_->last_load_errors()[0];
}

}  // namespace
