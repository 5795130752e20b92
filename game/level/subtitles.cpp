/*
 * Shows the written text of voice clips on one label. A clip name passed to the static say() is
 * turned into a text key and handed to the live component, which writes it, shows the label and
 * starts a countdown that update() runs down to hide it again.
 */
#include "game/level/subtitles.h"

#include "engine/core/world.h"
#include "game/core/accessibility.h"
#include "game/locale/themed_text.h"

namespace game {

namespace {
sc::Ref<Subtitles>& live() {
  static sc::Ref<Subtitles> s;
  return s;
}
}  // namespace

std::string_view subtitle_key(std::string_view clip) {
  // The passengers' voice lines (content/audio, made by scripts/make_sounds.py).
  if (clip == "thankyou_sound") return "key_sub_thank_you";
  return {};
}

void Subtitles::say(std::string_view clip) {
  const std::string_view key = subtitle_key(clip);
  if (key.empty() || !subtitles_on()) return;
  if (Subtitles* s = live().get(); s && s->running()) s->show(key);
}

void Subtitles::awake() {
  // The last Subtitles to awake takes the place of an earlier one as the target of say().
  live() = this;
  if (sc::Label* l = line.get()) l->object()->set_active(false);
}

void Subtitles::show(std::string_view key) {
  sc::Label* l = line.get();
  if (!l) return;
  show_themed(*l, key);
  l->object()->set_active(true);
  // A new line restarts the full time instead of adding to what was left.
  left_ = seconds;
}

void Subtitles::update() {
  if (left_ <= 0) return;
  left_ -= sc::world().unscaled_delta_time();
  if (left_ <= 0)
    if (sc::Label* l = line.get()) l->object()->set_active(false);
}

void register_subtitles() {
  sc::register_component<Subtitles>("Subtitles", [](sc::TypeBuilder<Subtitles>& b) {
    b.field("line", &Subtitles::line).field("seconds", &Subtitles::seconds);
  });
}

}  // namespace game
