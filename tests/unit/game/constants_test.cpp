/*
 * Checks that settings go to and from the saved preferences with the right meaning, and that
 * loading a scene again leaves one settings object, not two. The first test adds the component by
 * hand to an empty world; the other two get it by loading scenes. There the instance found after
 * the first load is remembered, and later loads must leave that same pointer in place. Each test
 * builds its own world and hands it to the fixture, which releases it.
 */
#include "engine/audio/audio.h"
#include "game/audio/sound_controller.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game_fixture.h"

using game::Constants;
using game::Game_Controller;
using game::Sound_Controller;

class ConstantsTest : public GameTest {
 protected:
  // Members would otherwise live until the fixture's destructor, which runs after TearDown, so
  // both are released here before the base class cleans up.
  void TearDown() override {
    audio_.reset();
    world_.reset();
    GameTest::TearDown();
  }
  std::unique_ptr<sc::World> world_;
  std::unique_ptr<sc::AudioSystem> audio_;
};

TEST_F(ConstantsTest, FreshStoreAndSwitchValues) {
  world_ = std::make_unique<sc::World>(sc::WorldConfig{});
  Constants* c = world_->create_object("Constants")->add_component<Constants>();
  EXPECT_TRUE(c->_Get_Sound_Status());
  EXPECT_TRUE(c->_Get_Music_Status());
  EXPECT_FLOAT_EQ(c->_Get_Sensitivity_Bar(), 0.5f);
  // Each fallback equals the expected value, so these hold whether the key is absent or already
  // stores its default.
  EXPECT_EQ(sc::prefs::get_int("Gold", 0), 0);
  EXPECT_EQ(sc::prefs::get_int("UnlockedMissions", 1), 1);
  EXPECT_EQ(sc::prefs::get_string("setlanguage", ""), "");
  c->_Set_Sensitivity_Bar(0.8f);
  EXPECT_FLOAT_EQ(c->_Get_Sensitivity_Bar(), 0.8f);

  // value given -> value saved -> switch reads on?
  struct Case {
    int given, saved;
    bool on;
  } cases[] = {{2, 1, false}, {0, 0, true}, {1, 1, false}, {-1, -1, false}};
  // Zero is the only value here that reads as on: 2 is saved as 1 and reads off, while -1 is saved
  // unchanged and also reads off.
  for (auto& k : cases) {
    SCOPED_TRACE(k.given);
    c->_Set_Sound_Status(k.given);  // no sound controller yet: saving alone must work
    // The fallback 99 is no case's saved value, so a setter that never wrote the key fails here.
    EXPECT_EQ(sc::prefs::get_int("SoundValue", 99), k.saved);
    EXPECT_EQ(c->_Get_Sound_Status(), k.on);
    c->_Set_Music_Status(k.given);
    EXPECT_EQ(sc::prefs::get_int("MusicValue", 99), k.saved);
    EXPECT_EQ(c->_Get_Music_Status(), k.on);
  }
  sc::prefs::set_int("SoundValue", -1);  // a stored -1 reads as sound off
  EXPECT_FALSE(c->_Get_Sound_Status());
}

TEST_F(ConstantsTest, DuplicateFromASecondLoadRemovesItself) {
  world_ = std::make_unique<sc::World>(sc::WorldConfig{make_content(
      {{"Menu", R"({"objects": [{"name": "Settings", "components": [{"type": "Constants"}],
                    "children": [{"name": "Child"}]}]})"},
       {"Other", kEmptyScene}})});
  ASSERT_TRUE(world_->load_scene_now("Menu"));
  Constants* first = Constants::_instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Game_Controller::Instance()->ref_Constants.get(), first);
  ASSERT_TRUE(world_->load_scene_now("Other"));
  ASSERT_TRUE(world_->load_scene_now("Menu"));
  world_->frame(kFrame);
  // Looks at root objects only, which is where the scene puts Settings.
  auto all = [&] {
    int n = 0;
    for (sc::Object* r : world_->all_roots()) n += static_cast<int>(r->get_components<Constants>().size());
    return n;
  };
  EXPECT_EQ(all(), 1);
  // The count alone would also pass if the newcomer had replaced the first one.
  EXPECT_EQ(Constants::_instance.get(), first);
  EXPECT_EQ(Game_Controller::Instance()->ref_Constants.get(), first);
  int settings_objects = 0;  // the duplicate's whole object went, not just its component
  for (sc::Object* r : world_->all_roots()) settings_objects += r->name == "Settings";
  EXPECT_EQ(settings_objects, 1);
}

// The real menu scene, loaded twice: one settings component, one sound controller, and the
// menu music started again from the beginning each time the menu opens.
TEST_F(ConstantsTest, MainMenuTwiceKeepsOnePersistentSet) {
  world_ = std::make_unique<sc::World>(sc::WorldConfig{STUNTCAB_CONTENT_DIR});
  // Created before the scene loads, so the first start of the menu music is counted.
  audio_ = std::make_unique<sc::AudioSystem>(sc::make_headless_audio(), STUNTCAB_CONTENT_DIR);
  ASSERT_TRUE(world_->load_scene_now("Main_Menu"));
  world_->frame(kFrame);
  Constants* constants = Constants::_instance.get();
  Sound_Controller* sound = Sound_Controller::_instance.get();
  ASSERT_NE(constants, nullptr);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(audio_->start_count("menu_music"), 1);

  ASSERT_TRUE(world_->load_scene_now("Main_Menu"));
  world_->frame(kFrame);
  world_->frame(kFrame);
  int n_constants = 0, n_sound = 0;
  for (sc::Object* r : world_->all_roots()) {
    n_constants += static_cast<int>(r->get_components<Constants>().size());
    n_sound += static_cast<int>(r->get_components<Sound_Controller>().size());
  }
  EXPECT_EQ(n_constants, 1);
  EXPECT_EQ(n_sound, 1);
  EXPECT_EQ(Constants::_instance.get(), constants);
  EXPECT_EQ(Sound_Controller::_instance.get(), sound);
  EXPECT_EQ(Game_Controller::Instance()->ref_soundController.get(), sound);
  // The count adds up over both loads: one start each makes 2, and a duplicate starting the music
  // too would push it higher.
  EXPECT_EQ(audio_->start_count("menu_music"), 2);
  EXPECT_TRUE(sound->ref_AudioSourceBG->is_playing());
}
