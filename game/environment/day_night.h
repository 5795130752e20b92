#pragma once
// How a level is dressed when it loads: the buildings' textures by the saved "DayNight" (0 day,
// anything else night), rain in about half of the starts, and lights that blink together.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/locale/text_keys.h"

namespace sc {
class AudioSource;
class Label;
}  // namespace sc

namespace game {

// Whether the saved look is night ("DayNight" not 0).
bool is_night();
// Saves the look: "DayNight" 1 for night, 0 for day. Levels loaded afterwards follow it.
void set_night(bool night);

class DayAndNightHandler : public sc::Component {
 public:
  struct Bulding_Textures {
    std::string day_Texture;
    std::string night_Texture;
    static void describe(sc::RecordBuilder<Bulding_Textures>& b);
  };
  struct Bulding_Materials {
    std::string ref_material;  // a shared material, by name
    Bulding_Textures ref_bulding_textures;
    static void describe(sc::RecordBuilder<Bulding_Materials>& b);
  };
  std::vector<Bulding_Materials> ref_bulding_materials;

  void start() override;
};

class Change_environment : public sc::Component {
 public:
  sc::Ref<sc::Object> ref_rain;
  sc::Ref<sc::AudioSource> ref_audio;
  sc::Ref<sc::Object> sun;  // not used

  void start() override;
  // Rain effect and rain sound on or off together.
  void activateRain(bool status);
};

class lightsHandler : public sc::Component {
 public:
  std::vector<sc::Ref<sc::Object>> carlights;

  void start() override;
  // Every light takes the opposite of the first one's state.
  void OnOff();
};

// What a day/night switch on a menu calls: Switch_DayNight flips the saved look; its label (if
// wired) names the look now in force.
class DayNight_Switch : public sc::Component, public Text_Key_User {
 public:
  sc::Ref<sc::Label> ref_label;

  void used_text_keys(std::vector<std::string>& out) const override { out.insert(out.end(), {"key_Day", "key_Night"}); }

  void on_enable() override;
  void Switch_DayNight();
  // 0 day, anything else night.
  void Set_DayNight(int value);

 private:
  void show();
};

// Keeps its object a fixed offset above the camera drawn on top (the player's view), upright:
// rain falls round the player wherever the camera goes.
class Follow_Camera : public sc::Component {
 public:
  sc::Vec3 offset{0, 12, 10};  // metres: up, and ahead along the camera's level heading

  void late_update() override;
};

}  // namespace game
