/*
 * Applies the saved day or night look to materials and labels, and drives rain, blinking lights
 * and an object that follows the camera. The look is held in the preferences: the switch writes it
 * and redraws its label, while building textures are picked once, when the handler starts. A
 * switch made after that reaches the buildings when a handler next starts.
 */
#include "game/environment/day_night.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/store/prefs.h"
#include "engine/ui/graphics.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/locale/themed_text.h"

namespace game {

bool is_night() { return sc::prefs::get_int("DayNight", 0) != 0; }
void set_night(bool night) { sc::prefs::set_int("DayNight", night ? 1 : 0); }

void DayAndNightHandler::Bulding_Textures::describe(sc::RecordBuilder<Bulding_Textures>& b) {
  b.field("day_Texture", &Bulding_Textures::day_Texture).field("night_Texture", &Bulding_Textures::night_Texture);
}

void DayAndNightHandler::Bulding_Materials::describe(sc::RecordBuilder<Bulding_Materials>& b) {
  b.field("ref_material", &Bulding_Materials::ref_material).field("ref_bulding_textures", &Bulding_Materials::ref_bulding_textures);
}

void DayAndNightHandler::start() {
  const bool night = is_night();
  for (const Bulding_Materials& m : ref_bulding_materials) {
    if (m.ref_material.empty()) continue;
    const Bulding_Textures& t = m.ref_bulding_textures;
    // This writes to the shared material itself, so one entry covers the renderers that use it.
    sc::material(m.ref_material)->texture = night ? t.night_Texture : t.day_Texture;
  }
}

void Change_environment::start() {
  // 0 to 9, each equally likely: rain on the even ones.
  activateRain(sc::world().random_range(0, 10) % 2 == 0);
}

void Change_environment::activateRain(bool status) {
  if (sc::AudioSource* a = ref_audio.get()) {
    // The rain is heard only with the game's sound switched on, as every other effect is.
    Constants* settings = Game_Controller::Instance()->ref_Constants.get();
    if (status && settings && !settings->_Get_Sound_Status()) a->volume = 0;
    a->set_enabled(status);
  }
  if (sc::Object* r = ref_rain.get()) r->set_active(status);
}

void lightsHandler::start() {
  invoke_repeating([this] { OnOff(); }, 1, 1, "OnOff");
}

void lightsHandler::OnOff() {
  if (carlights.empty()) return;
  sc::Object* first = carlights[0].get();
  // A missing first light counts as off, so the rest are switched on. All lights copy this one
  // decision, so any that begin out of step fall in line on the first call.
  const bool on = !(first && first->active_self());
  for (auto& l : carlights)
    if (sc::Object* o = l.get()) o->set_active(on);
}

void DayNight_Switch::on_enable() { show(); }

void DayNight_Switch::Switch_DayNight() {
  set_night(!is_night());
  show();
}

void DayNight_Switch::Set_DayNight(int value) {
  set_night(value != 0);
  show();
}

void DayNight_Switch::show() {
  if (sc::Label* l = ref_label.get()) set_themed(*l, is_night() ? "key_Night" : "key_Day");
}

void Follow_Camera::late_update() {
  std::vector<sc::Camera*> cams = sc::active_cameras();
  if (cams.empty()) return;
  const sc::Transform& cam = cams.back()->transform();
  sc::Vec3 ahead = cam.forward();
  ahead.y = 0;
  // A camera looking straight up or down has almost no level heading, and normalizing a zero
  // vector would give NaN; left as it is, the forward offset just shrinks to about nothing.
  if (glm::length(ahead) > 1e-4f) ahead = glm::normalize(ahead);
  // With offset (0, 12, 10), a camera at (5, 2, 0) heading along (0, 0, 1) puts the object at (5,
  // 14, 10).
  transform().set_position_rotation(cam.position() + sc::Vec3(0, offset.y, 0) + ahead * offset.z + cam.right() * offset.x,
                                    sc::Quat(1, 0, 0, 0));
}

}  // namespace game
