/*
 * Checks which clips the sound controller starts, and when, under the saved sound and music
 * switches, where 0 means on and 1 means off. The fixture builds a controller with known clip
 * names, a test sets the switches and calls a method, and the headless audio system reports what
 * was started. That list accumulates until take_started() empties it, so each check covers only
 * what happened since the last one. Tests that count with start_count() leave the list alone and
 * see running totals.
 */
#include <functional>

#include "engine/audio/audio.h"
#include "game/audio/sound_controller.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game_fixture.h"

using game::Constants;
using game::Sound_Controller;

// A controller on its own object with the menu music on its source, a settings component, and
// the headless audio system that counts what starts.
class SoundControllerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    world_ = std::make_unique<sc::World>(sc::WorldConfig{STUNTCAB_CONTENT_DIR});
    // The audio system is created after the world and released before it.
    audio_ = std::make_unique<sc::AudioSystem>(sc::make_headless_audio(), STUNTCAB_CONTENT_DIR);
  }
  void TearDown() override {
    audio_.reset();
    world_.reset();
    GameTest::TearDown();
  }
  // Creates the settings component first, so that it already exists when the controller appears.
  // Passing false leaves it out for the test of a game without settings.
  Sound_Controller* make_controller(bool with_constants = true) {
    if (with_constants) world_->create_object("Constants")->add_component<Constants>();
    sc::Object* o = world_->create_object("Sound_Controller");
    // The source has to be on the object before the controller is added, because the controller
    // takes it as its background source on creation.
    auto* src = o->add_component<sc::AudioSource>();
    src->clip = "menu_music";
    src->loop = true;
    auto* s = o->add_component<Sound_Controller>();
    s->ButtonSound = "ButtonSound";
    s->CoinSound = "CoinSound";
    s->barrelsound = "barrelsound";
    s->gameComplete = "gameComplete";
    s->gameFailed = "gameFailed";
    s->MMsound = "MMsound";
    s->cage_hit = "cage_hit";
    s->game_play = "game_play";
    s->ref_bombPlanted = "ref_bombPlanted";
    s->ref_bombDefused = "ref_bombDefused";
    s->ref_terrorsitWin = "ref_terrorsitWin";
    // The lists differ in length, three whistles and voices against two death voices, so wrapping
    // can be seen at two different sizes.
    s->ref_whistles = {"whistle_0", "whistle_1", "whistle_2"};
    s->VoiceOvers = {"voice_0", "voice_1", "voice_2"};
    s->DeathVoiceOvers = {"death_voice_0", "death_voice_1"};
    return s;
  }
  std::vector<std::string> take_started() {
    // The list is copied before the counts are cleared, since clearing empties it.
    auto s = audio_->started();
    audio_->clear_counts();
    return s;
  }
  std::unique_ptr<sc::World> world_;
  std::unique_ptr<sc::AudioSystem> audio_;
};

TEST_F(SoundControllerTest, CreationSharesOneSourceAndPublishesItself) {
  Sound_Controller* s = make_controller();
  EXPECT_EQ(s->ref_AudioSourceBG.get(), s->object()->get_component<sc::AudioSource>());
  // Both names lead to one source, so whatever is done through one affects the other.
  EXPECT_EQ(s->ref_audio, s->ref_AudioSourceBG);
  EXPECT_EQ(game::Game_Controller::Instance()->ref_soundController.get(), s);
  EXPECT_EQ(Sound_Controller::_instance.get(), s);
  EXPECT_TRUE(take_started().empty());  // it does not start the music by itself
}

// Every effect plays its clip once with sound on, nothing with sound off; music ignores the
// sound switch, and the free one-shot ignores both.
TEST_F(SoundControllerTest, EffectsFollowTheSoundSwitch) {
  // Holding the methods as member pointers lets one loop put every effect through the same two
  // checks.
  struct Case {
    const char* clip;
    void (Sound_Controller::*op)();
  } cases[] = {{"ButtonSound", &Sound_Controller::_BtnSound},
               {"CoinSound", &Sound_Controller::CoinPickedSound},
               {"barrelsound", &Sound_Controller::BarrelBlast},
               {"gameComplete", &Sound_Controller::playGameComplete},
               {"gameFailed", &Sound_Controller::playGameFailed},
               {"MMsound", &Sound_Controller::playMM_Sound},
               {"cage_hit", &Sound_Controller::cage_HITSound},
               {"ref_bombPlanted", &Sound_Controller::ref_bomb_Planted},
               {"ref_bombDefused", &Sound_Controller::ref_bomb_Difused},
               {"ref_terrorsitWin", &Sound_Controller::ref_terrorist_Wins},
               {"voice_0", &Sound_Controller::playVoiceOvers},
               {"death_voice_0", &Sound_Controller::playDeathVoice},
               {"whistle_0", &Sound_Controller::play_whistle_fishes}};
  Sound_Controller* s = make_controller();
  for (auto& c : cases) {
    SCOPED_TRACE(c.clip);
    // The silent call comes first on purpose in each row: for the rotating lists, the audible call
    // must then still play entry 0, which proves that the silent one did not advance the index.
    sc::prefs::set_int("SoundValue", 1);
    (s->*c.op)();
    EXPECT_TRUE(take_started().empty());
    sc::prefs::set_int("SoundValue", 0);
    (s->*c.op)();
    EXPECT_EQ(take_started(), std::vector<std::string>{c.clip});
  }
  // Sound is off here while the music switch was never saved, so the music still counts as on and
  // both clips start.
  sc::prefs::set_int("SoundValue", 1);
  s->Play_backGroundMusic();
  s->ref_play_one_shot("CoinSound");
  EXPECT_EQ(take_started(), (std::vector<std::string>{"menu_music", "CoinSound"}));
}

TEST_F(SoundControllerTest, RotatingListsWrapAndStandStillWhileSoundIsOff) {
  Sound_Controller* s = make_controller();
  // Five calls on three clips play 0, 1, 2, 0, 1 and leave the index at 2, the next clip due.
  for (int i = 0; i < 5; ++i) s->play_whistle_fishes();
  EXPECT_EQ(take_started(),
            (std::vector<std::string>{"whistle_0", "whistle_1", "whistle_2", "whistle_0", "whistle_1"}));
  EXPECT_EQ(s->whistle_Index, 2);

  sc::prefs::set_int("SoundValue", 1);
  s->play_whistle_fishes();
  s->playVoiceOvers();
  EXPECT_TRUE(take_started().empty());
  // A silent call must not use up a turn; the next audible whistle is therefore whistle_2, after
  // which the index wraps to 0.
  EXPECT_EQ(s->whistle_Index, 2);
  sc::prefs::set_int("SoundValue", 0);
  s->play_whistle_fishes();
  s->playVoiceOvers();
  s->playVoiceOvers();
  // Three calls on two clips give 0, 1, 0, and each list keeps its own position apart from the
  // others.
  s->playDeathVoice();
  s->playDeathVoice();
  s->playDeathVoice();
  EXPECT_EQ(take_started(), (std::vector<std::string>{"whistle_2", "voice_0", "voice_1", "death_voice_0",
                                                      "death_voice_1", "death_voice_0"}));
  EXPECT_EQ(s->whistle_Index, 0);

  s->ref_whistles.clear();
  s->whistle_Index = 0;
  s->play_whistle_fishes();  // an empty list plays nothing and stays at 0
  EXPECT_TRUE(take_started().empty());
  EXPECT_EQ(s->whistle_Index, 0);
}

TEST_F(SoundControllerTest, MusicSwitch) {
  Sound_Controller* s = make_controller();
  Constants* c = Constants::_instance.get();
  sc::AudioSource* bg = s->ref_AudioSourceBG.get();

  sc::prefs::set_int("MusicValue", 1);
  s->Play_backGroundMusic();  // the menu opening with music off
  EXPECT_FALSE(bg->is_playing());
  EXPECT_EQ(audio_->start_count("menu_music"), 0);

  // Nothing else asks for music after this, so the switch itself has to start it.
  c->_Set_Music_Status(0);  // on: starts from the beginning
  EXPECT_TRUE(bg->is_playing());
  EXPECT_EQ(audio_->start_count("menu_music"), 1);
  s->_BtnSound();  // effects mix over the music
  EXPECT_TRUE(bg->is_playing());
  // Values other than 0 and 1 are not stored as they come: 5 is saved as 1, so later readers find
  // a plain off.
  c->_Set_Music_Status(5);  // off, saved as 1: stops at once
  EXPECT_EQ(sc::prefs::get_int("MusicValue", -1), 1);
  EXPECT_FALSE(bg->is_playing());
  c->_Set_Music_Status(0);
  c->_Set_Music_Status(0);  // on again while playing: restarted
  // The total runs over the whole test: one start from the first switch on, one after the switch
  // off, and one from the repeated switch on. The refused start at the top adds nothing.
  EXPECT_EQ(audio_->start_count("menu_music"), 3);
  EXPECT_TRUE(bg->is_playing());

  s->stop_Music();
  EXPECT_FALSE(bg->is_playing());
}

// Switching sound on is confirmed by a click, which can be heard only if the new value is in force
// before the click is played; switching off stays silent.
TEST_F(SoundControllerTest, SoundSwitchClicksOnlyWhenSwitchedOn) {
  make_controller();
  Constants* c = Constants::_instance.get();
  c->_Set_Sound_Status(1);
  EXPECT_EQ(audio_->start_count("ButtonSound"), 0);
  c->_Set_Sound_Status(0);
  EXPECT_EQ(audio_->start_count("ButtonSound"), 1);
}

// No value is saved here, and with the settings component present that would mean on. The silence
// therefore comes from its absence, and the whistle index must not move either.
TEST_F(SoundControllerTest, WithoutSettingsNothingPlays) {
  Sound_Controller* s = make_controller(/*with_constants=*/false);
  s->_BtnSound();
  s->play_whistle_fishes();
  s->Play_backGroundMusic();
  s->playGame_play();
  EXPECT_TRUE(take_started().empty());
  EXPECT_EQ(s->whistle_Index, 0);
}

TEST_F(SoundControllerTest, GameplayTuneReplacesTheMusicUnderTheSoundSwitch) {
  Sound_Controller* s = make_controller();
  sc::AudioSource* bg = s->ref_AudioSourceBG.get();
  s->Play_backGroundMusic();
  // Drops the start of the menu music from the list, so the next checks see only the gameplay
  // tune.
  take_started();
  sc::prefs::set_int("SoundValue", 1);
  // The menu music stops even though sound is off and no tune takes its place; only the tune
  // itself depends on the sound switch.
  s->playGame_play();
  EXPECT_FALSE(bg->is_playing());
  EXPECT_TRUE(take_started().empty());
  sc::prefs::set_int("SoundValue", 0);
  s->playGame_play();
  EXPECT_EQ(take_started(), std::vector<std::string>{"game_play"});
  EXPECT_TRUE(bg->loop);
}
