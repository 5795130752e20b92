/*
 * Reads the player's settings from the saved store when asked, and pushes the two that the engine
 * itself uses, text scale and reduced motion, into it.
 */
#include "game/core/accessibility.h"

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "engine/gfx/camera.h"
#include "engine/store/prefs.h"
#include "engine/ui/graphics.h"

namespace game {

namespace {
bool on(const char* key, int def = 0) { return sc::prefs::get_int(key, def) != 0; }
}  // namespace

bool ghost_on() { return on("Ghost", 1); }
// Without a world the frame counts as -2, and the negative test makes each call read the store
// again.
bool safe_palette() {
  // Asked by every coloured gauge and list entry each frame: read once a frame.
  static long long frame = -1;
  static bool safe = false;
  const long long now = sc::has_world() ? sc::world().frame_count() : -2;
  if (now != frame || now < 0) {
    frame = now;
    safe = on("Palette");
  }
  return safe;
}
bool reduced_motion_on() { return on("ReducedMotion"); }
bool one_thumb() { return on("OneThumb"); }
// The clamp keeps the result a valid index into kTextScales whatever number is saved.
int text_size() { return std::clamp(sc::prefs::get_int("TextSize", 0), 0, 2); }
bool subtitles_on() { return on("Subtitles"); }

void set_access_setting(std::string_view key, int value) {
  // Save first: apply_accessibility() reads the values back from the store.
  sc::prefs::set_int(std::string(key), value);
  apply_accessibility();
}

void apply_accessibility() {
  sc::set_text_scale(kTextScales[text_size()]);
  sc::set_reduced_motion(reduced_motion_on());
}

}  // namespace game
