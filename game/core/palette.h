#pragma once
// The colours that carry a meaning (a gauge's kind, a health bar's good, low and critical), in the
// game's own palette and in one that people with any kind of colour blindness tell apart (the
// saved "Palette"). A meaning never rests on colour alone where the safe palette is on: list
// entries chosen by colour get a mark beside it (Selected_Mark).
//
// Gauges and health bars take their colour from here through Palette_Color, so every gauge of
// the level and the hunt's display follow the setting by naming their meaning.
#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace game {

enum class Meaning { kFuel, kParking, kMultiplier, kHealth };

// The meaning of a name as scene data gives it ("fuel", "parking", "multiplier", "health").
bool meaning_from(std::string_view name, Meaning* out);
// The colour of a meaning; for health, at full health.
sc::Color palette_color(Meaning m, bool safe);
// The health bar's colour for a fill from 0 to 1: good above a half, low above a quarter,
// critical below (green, yellow, red; or blue, yellow, vermilion in the safe palette).
sc::Color health_color(float fill, bool safe);

// Colours the Image on its object by its meaning in the saved palette, following a change of the
// setting; "health" follows the image's fill.
class Palette_Color : public sc::Component {
 public:
  std::string meaning = "fuel";
  void awake() override;
  void update() override;

 private:
  Meaning meaning_ = Meaning::kFuel;
};

// A list entry whose picture shows it is chosen (the language list, the level buttons): while the
// safe palette is on, its mark (a tick) shows beside the picture of the chosen entry.
class Selected_Mark : public sc::Component {
 public:
  sc::Ref<sc::Object> mark;
  std::string selected_sprite;
  void update() override;
};

void register_palette();

}  // namespace game
