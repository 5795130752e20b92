/*
 * Ties each environment component to its scene name and lists the fields and methods offered by
 * name. Nothing but registration runs here; the behaviour sits in the components' own methods.
 * Private state, such as the scrollers' start time, is not listed because the components set it
 * themselves.
 */
#include "game/environment/environment.h"

#include "engine/audio/audio_source.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/ui/graphics.h"
#include "game/environment/day_night.h"
#include "game/environment/scene_effects.h"

namespace game {

void register_environment() {
  sc::register_component<DayAndNightHandler>("DayAndNightHandler", [](sc::TypeBuilder<DayAndNightHandler>& b) {
    // Only the outer list is named; its records list their own fields through their describe
    // functions.
    b.field("ref_bulding_materials", &DayAndNightHandler::ref_bulding_materials);
  });
  sc::register_component<Change_environment>("Change_environment", [](sc::TypeBuilder<Change_environment>& b) {
    b.field("ref_rain", &Change_environment::ref_rain)
        .field("ref_audio", &Change_environment::ref_audio)
        .field("sun", &Change_environment::sun)
        .method("activateRain", &Change_environment::activateRain);
  });
  sc::register_component<lightsHandler>("lightsHandler", [](sc::TypeBuilder<lightsHandler>& b) {
    b.field("carlights", &lightsHandler::carlights).method("OnOff", &lightsHandler::OnOff);
  });
  sc::register_component<DayNight_Switch>("DayNight_Switch", [](sc::TypeBuilder<DayNight_Switch>& b) {
    // The private show stays out of the list: on_enable and both registered methods call it.
    b.field("ref_label", &DayNight_Switch::ref_label)
        .method("Switch_DayNight", &DayNight_Switch::Switch_DayNight)
        .method("Set_DayNight", &DayNight_Switch::Set_DayNight);
  });
  sc::register_component<Follow_Camera>("Follow_Camera", [](sc::TypeBuilder<Follow_Camera>& b) {
    b.field("offset", &Follow_Camera::offset);
  });
  sc::register_component<Offset_Handler>("Offset_Handler", [](sc::TypeBuilder<Offset_Handler>& b) {
    b.field("scrollSpeed", &Offset_Handler::scrollSpeed).field("rend", &Offset_Handler::rend);
  });
  sc::register_component<ArrowMove>("ArrowMove", [](sc::TypeBuilder<ArrowMove>& b) {
    // Unlike Offset_Handler, ArrowMove does not look for a renderer on its own object, so while
    // rend is unset its update does nothing.
    b.field("scrollSpeed", &ArrowMove::scrollSpeed).field("rend", &ArrowMove::rend);
  });
  sc::register_component<Ramp_Rotation>("Ramp_Rotation");
  // Test_Axe's start overwrites curPos with the object's position, so a value given through this
  // field does not last past it.
  sc::register_component<Test_Axe>("Test_Axe", [](sc::TypeBuilder<Test_Axe>& b) { b.field("curPos", &Test_Axe::curPos); });
  sc::register_component<PanWM>("PanWM", [](sc::TypeBuilder<PanWM>& b) {
    // PanWM's update recomputes shake and its start replaces mStart, so values given for these two
    // are not kept.
    b.field("degrees", &PanWM::degrees)
        .field("shake", &PanWM::shake)
        .field("range", &PanWM::range)
        .field("t", &PanWM::t)
        .field("mTrans", &PanWM::mTrans)
        .field("mStart", &PanWM::mStart)
        .field("mRot", &PanWM::mRot);
  });
  sc::register_component<Vehicles_Handler>("Vehicles_Handler", [](sc::TypeBuilder<Vehicles_Handler>& b) {
    b.field("Vehicles", &Vehicles_Handler::Vehicles).field("selected_Vehicle", &Vehicles_Handler::selected_Vehicle);
  });
}

}  // namespace game
