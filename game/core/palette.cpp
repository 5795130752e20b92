/*
 * Maps meanings to colours in a normal and a colour-blind palette, and keeps images matching them.
 * Palette_Color turns its scene text into a meaning once, on awake, then works out the colour
 * again on each update, so a change of the setting or of a health bar's fill shows without any
 * notification. Selected_Mark polls in the same way, comparing the entry's picture with the sprite
 * that stands for chosen.
 */
#include "game/core/palette.h"

#include "engine/base/log.h"
#include "engine/core/types.h"
#include "engine/ui/graphics.h"
#include "game/core/accessibility.h"

namespace game {

namespace {
// Okabe and Ito's colours, told apart in every kind of colour blindness.
constexpr sc::Color kBlue{0.0f, 0.45f, 0.70f, 1};
constexpr sc::Color kSkyBlue{0.34f, 0.71f, 0.91f, 1};
constexpr sc::Color kOrange{0.90f, 0.62f, 0.0f, 1};
constexpr sc::Color kYellow{0.94f, 0.89f, 0.26f, 1};
constexpr sc::Color kVermilion{0.84f, 0.37f, 0.0f, 1};
}  // namespace

bool meaning_from(std::string_view name, Meaning* out) {
  if (name == "fuel") *out = Meaning::kFuel;
  else if (name == "parking") *out = Meaning::kParking;
  else if (name == "multiplier") *out = Meaning::kMultiplier;
  else if (name == "health") *out = Meaning::kHealth;
  else return false;
  return true;
}

sc::Color palette_color(Meaning m, bool safe) {
  switch (m) {
    case Meaning::kFuel: return safe ? kOrange : sc::Color{0.95f, 0.3f, 0.1f, 1};
    case Meaning::kParking: return safe ? kSkyBlue : sc::Color{0.2f, 0.9f, 0.3f, 1};
    case Meaning::kMultiplier: return safe ? kYellow : sc::Color{1, 0.85f, 0.2f, 1};
    case Meaning::kHealth: return health_color(1, safe);
  }
  return {};
}

sc::Color health_color(float fill, bool safe) {
  // Both limits are exclusive: a fill of exactly 0.5 is already low, and exactly 0.25 is already
  // critical.
  if (fill > 0.5f) return safe ? kBlue : sc::Color{0.3f, 0.9f, 0.3f, 1};
  if (fill > 0.25f) return safe ? kYellow : sc::Color{0.95f, 0.85f, 0.2f, 1};
  return safe ? kVermilion : sc::Color{0.9f, 0.2f, 0.15f, 1};
}

void Palette_Color::awake() {
  // On an unknown name meaning_from leaves its output untouched, so meaning_ keeps its default,
  // kFuel.
  if (!meaning_from(meaning, &meaning_))
    sc::log::warn("Palette_Color on " + object()->name + ": no meaning \"" + meaning + "\"; it shows fuel's colour");
  update();
}

void Palette_Color::update() {
  auto* img = object()->get_component<sc::Image>();
  if (!img) return;
  const bool safe = safe_palette();
  sc::Color c = meaning_ == Meaning::kHealth ? health_color(img->fill_amount(), safe) : palette_color(meaning_, safe);
  // The image keeps its own alpha, so a fade set elsewhere is not undone here.
  c.a = img->color.a;
  if (!(img->color == c)) img->color = c;
}

void Selected_Mark::update() {
  sc::Object* m = mark.get();
  if (!m) return;
  auto* img = object()->get_component<sc::Image>();
  // An empty selected_sprite is ruled out, since it would otherwise match an image that has no
  // sprite name.
  const bool on = safe_palette() && img && !selected_sprite.empty() && img->sprite == selected_sprite;
  if (m->active_self() != on) m->set_active(on);
}

void register_palette() {
  sc::register_component<Palette_Color>("Palette_Color", [](sc::TypeBuilder<Palette_Color>& b) {
    b.field("meaning", &Palette_Color::meaning);
  });
  sc::register_component<Selected_Mark>("Selected_Mark", [](sc::TypeBuilder<Selected_Mark>& b) {
    b.field("mark", &Selected_Mark::mark).field("selected_sprite", &Selected_Mark::selected_sprite);
  });
}

}  // namespace game
