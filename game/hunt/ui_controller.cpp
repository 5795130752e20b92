/*
 * Runs the countdown, health, controls and panels of a hunt level, and separately the filling ring
 * of a defusing. Each frame UIController::update lowers oxygen_Value and reads the keys, while
 * damage_HealthBAR lowers the bar's fill, which is itself the stored health. An empty clock or bar
 * leads to GameFailed, which shares the ref_gameStatus latch with GameCompleted, so one outcome is
 * taken and its panel follows after a delay. Buttons arrive as names in ButtonClicked and are
 * carried out by a coroutine. Other code can find the controller through Game_Controller once
 * start has run.
 */
#include "game/hunt/ui_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/controls.h"
#include "game/audio/sound_controller.h"
#include "game/core/accessibility.h"
#include "game/core/game_controller.h"
#include "game/core/palette.h"
#include "game/level/level_meta.h"
#include "game/locale/themed_text.h"

namespace game {

namespace {
Sound_Controller* sounds() { return Game_Controller::Instance()->ref_soundController.get(); }
void click() {
  if (Sound_Controller* s = sounds()) s->_BtnSound();
}
// A reference with no object behind it is skipped, so a scene may leave out pieces of the display.
void show(const sc::Ref<sc::Object>& o, bool on) {
  if (sc::Object* obj = o.get()) obj->set_active(on);
}
// Fills change by decimal steps (percent of health, a ring's step): kept to six decimals, so
// steps that add up to an edge (0.4, a full ring) land on it instead of a float's breadth short.
float add_fill(float fill, double change) {
  // Working in double and narrowing last makes 1 - 0.3 the same float as the literal 0.7f, which
  // the comparisons in damage_HealthBAR rely on. A change under half a millionth is rounded away.
  return static_cast<float>(std::round((static_cast<double>(fill) + change) * 1e6) / 1e6);
}
}  // namespace

void UIController::awake() {
  if (Sound_Controller* s = sounds())
    if (sc::AudioSource* bg = s->ref_AudioSourceBG.get()) bg->stop();
}

void UIController::start() {
  sc::prefs::set_int("resetstate", 0);
  sc::prefs::set_int("effect", 0);
  Game_Controller::Instance()->ref_UIController = this;
  weaponIndex = 0;
  color_bar(kGreen);
  update_Health();
}

void UIController::update() {
  oxygen_Value -= sc::time::delta();
  if (oxygen_Value > 0) {
    if (sc::Label* l = Remaining_Time.get()) set_themed_value(*l, whole_seconds(oxygen_Value));
  } else {
    // Reached on every frame once the clock is at 0 or below, even after a completed level whose
    // panel is still to come; the status test in GameFailed makes those calls return.
    GameFailed();
  }

  const sc::Input& in = sc::world().input();
  const float now = static_cast<float>(sc::world().time());
  if (in.key_pressed("f")) fireRate = now;
  // While canFire is true the stamp moves on the first frame more than 0.27 s after the last one:
  // from 10.0, a frame at 10.25 leaves it alone and one at 10.28 sets it to 10.28. Pressing f
  // restarts the same wait.
  if (canFire && now - fireRate > 0.27f) fireRate = now;

  if (in.key_held("escape")) {
    click();
    // The key is read as held, so without the panel test the pause would be applied again on each
    // frame. A decided level cannot be paused, because its status is no longer None.
    if (ref_gameStatus == None && !panel_shown(0)) {
      sc::time::set_scale(0);
      show_panel(0, true);
    }
  }
}

// With no bar the result is 0, which a caller cannot tell from an empty bar.
float UIController::health() const {
  const sc::Image* bar = ref_HealthBar.get();
  return bar ? bar->fill_amount() : 0.f;
}

// The match is exact, and a colour that is neither kGreen nor kYellow lands at the red end of the
// safe palette. Pass one of the three constants, not a colour that has already been converted.
sc::Color UIController::shown_color(const sc::Color& c) {
  // The display's own green, yellow and red, or their places in the colour-blind-safe palette.
  if (!safe_palette()) return c;
  if (c == kGreen) return health_color(1, true);
  if (c == kYellow) return health_color(0.4f, true);
  return health_color(0, true);
}

void UIController::color_bar(const sc::Color& c) {
  if (sc::Image* bar = ref_HealthBar.get()) bar->color = shown_color(c);
}

void UIController::show_panel(size_t i, bool on) {
  if (i < ref_gameStatusPanel.size()) show(ref_gameStatusPanel[i], on);
}

bool UIController::panel_shown(size_t i) const {
  if (i >= ref_gameStatusPanel.size()) return false;
  const sc::Object* p = ref_gameStatusPanel[i].get();
  return p && p->active_self();
}

void UIController::update_Health() {
  // The default of 1 has to match the one in consume_Health: with nothing saved yet, one kit is
  // shown and that one can be used.
  if (sc::Label* l = ref_availble_HealthTEXT.get()) set_themed_value(*l, std::to_string(sc::prefs::get_int("Madikit", 1)));
}

void UIController::damage_HealthBAR(float damge) {
  show(ref_painObj, true);
  sc::Image* bar = ref_HealthBar.get();
  // Without a bar there is no health to lower, so damage shows ref_painObj but cannot fail the
  // level.
  if (!bar) return;
  bar->set_fill_amount(add_fill(bar->fill_amount(), -static_cast<double>(damge) / 100.0));
  show(ref_damgaeFader, true);
  const float fill = bar->fill_amount();
  // Both limits are exclusive, so at exactly 0.7 or 0.4 the bar keeps the colour it had. From
  // full, hits of 30, 10, 20 and 10 give 0.7 (still green), 0.6 (yellow), 0.4 (still yellow) and
  // 0.3 (red).
  if (fill > 0.4f && fill < 0.7f) bar->color = shown_color(kYellow);
  if (fill < 0.4f) bar->color = shown_color(kRed);
  if (fill <= 0) GameFailed();
}

void UIController::reset_HealthBAR() {
  if (sc::Image* bar = ref_HealthBar.get()) bar->set_fill_amount(1);
  color_bar(kGreen);
}

void UIController::consume_Health() {
  const int kits = sc::prefs::get_int("Madikit", 1);
  if (kits <= 0) return;
  reset_HealthBAR();
  sc::prefs::set_int("Madikit", kits - 1);
  // The extra time comes a second late, so a clock that runs out within that second still fails
  // the level, and the later gain does not undo it.
  invoke([this] { AddingTimeEffect(); }, 1.f, "AddingTimeEffect");
  update_Health();
}

void UIController::AddingTimeEffect() { oxygen_Value += 15; }

void UIController::set_Ammos_Status(int bullet_Left, int total_Ammos) {
  if (sc::Label* l = ref_ammos_Info.get())
    set_themed_value(*l, std::to_string(bullet_Left) + "/" + std::to_string(total_Ammos));
}

void UIController::firePressed() { canFire = true; }
void UIController::fireReleased() { canFire = false; }
void UIController::FireG() { fireRate = static_cast<float>(sc::world().time()); }

// Brings back a cross-hair that zoom had hidden, and locks the button for 2 s. The lock is on the
// button alone: a direct call still counts. weaponIndex keeps growing and is not wrapped here.
void UIController::weaponChange() {
  if (sc::Image* c = ref_crossHair.get()) c->object()->set_active(true);
  if (sc::Object* b = ChangeModeButton.get())
    if (auto* btn = b->get_component<sc::Button>()) btn->interactable = false;
  weaponIndex += 1;
  invoke([this] { VisibleChangeModeButton(); }, 2.f, "VisibleChangeModeButton");
}

void UIController::VisibleChangeModeButton() {
  if (sc::Object* b = ChangeModeButton.get())
    if (auto* btn = b->get_component<sc::Button>()) btn->interactable = true;
}

void UIController::zoom() {
  if (sc::Image* c = ref_crossHair.get()) c->object()->set_active(!c->object()->active_self());
}

// After a press at 0 s, can_Jump stays true until about 0.1 s and further presses are ignored
// until about 1 s. The first delay must stay the shorter one, or an old jump_back would cut off
// the next jump.
void UIController::jump() {
  if (!can_Click) return;
  can_Click = false;
  can_Jump = true;
  invoke([this] { jump_back(); }, 0.1f, "jump_back");
  invoke([this] { reset_jumpTime(); }, 1.f, "reset_jumpTime");
}

void UIController::jump_back() { can_Jump = false; }
void UIController::reset_jumpTime() { can_Click = true; }

void UIController::restrat() { sc::world().load_scene(sc::world().active_scene_build_index()); }

void UIController::set_UIStatus(bool UI_Status) {
  for (auto& o : ref_basicUI) show(o, UI_Status);
}

void UIController::disableObjectsForGameFail_VIDEO() {
  for (auto& o : ref_objs_To_Hide) show(o, false);
}

// The status is set at once, not with the panel, so a clock that reaches 0 during the 7 s wait
// cannot turn the win into a failure.
void UIController::GameCompleted() {
  if (ref_gameStatus == Complete) return;
  invoke([this] { GameCompleteVoiceOver(); }, 2.f, "GameCompleteVoiceOver");
  invoke([this] { GameComplete(); }, 7.f, "GameComplete");
  ref_gameStatus = Complete;
}

// Complete here means that the level is decided, not that it was won. Setting it also makes the
// repeated calls from update return, so the panel is scheduled once.
void UIController::GameFailed() {
  if (ref_gameStatus == Complete) return;
  can_call_Status = false;
  invoke([this] { GameFail(); }, 0.24f, "GameFail");
  ref_gameStatus = Complete;
}

void UIController::GameCompleteVoiceOver() {
  if (Sound_Controller* s = sounds()) s->playGameComplete();
}

void UIController::GameComplete() { show_panel(1, true); }
void UIController::GameFail() { show_panel(2, true); }

void UIController::play_whistle() {
  if (Sound_Controller* s = sounds()) s->play_whistle_fishes();
}

void UIController::ResetTime() { sc::time::set_scale(1); }

void UIController::ButtonClicked(std::string name) { start_routine(button_routine(std::move(name))); }

// Taking the name by value keeps it in the coroutine's own frame; a reference could dangle once
// the wait suspends. A name that matches no branch does nothing beyond the click.
sc::Routine UIController::button_routine(std::string name) {
  click();
  // This wait needs game time to pass, so a button on a panel shown at time scale 0 gets to its
  // action only after ResetTime has set the scale back to 1.
  co_await sc::wait_seconds(0.1f);
  if (name == "Pause") {
    if (ref_gameStatus == None) {
      sc::time::set_scale(0);
      show_panel(0, true);
    }
  } else if (name == "Resume") {
    sc::time::set_scale(1);
    show_panel(0, false);
  } else if (name == "Home") {
    sc::time::set_scale(1);
    show(ref_LoadingScreen, true);
  } else if (name == "Restart") {
    sc::time::set_scale(1);
    sc::world().load_scene(sc::world().active_scene_name());
  } else if (name == "Next") {
    sc::time::set_scale(1);
    show(ref_LoadingScreen, true);
    // The next level is the same scene loaded again under a higher number, so the number is raised
    // before the load.
    Game_Controller::Instance()->selected_Level += 1;
    sc::world().load_scene(sc::world().active_scene_name());
  } else if (name == "Skip") {
    show(ref_skip, false);
  }
}

// ---------------------------------------------------------------- UI_helpingHand

void UI_helpingHand::start() { Game_Controller::Instance()->ref_UIHelpingHand = this; }

sc::Object* UI_helpingHand::display() const {
  const sc::Image* ring = helping_Loader.get();
  return ring ? ring->object()->parent() : nullptr;
}

int UI_helpingHand::progress_percent(float fill) {
  // nearbyint under the default rounding mode sends a half to the even neighbour.
  return static_cast<int>(std::nearbyint(static_cast<double>(fill) * 100.0));
}

// loading_value is a step per frame, not per second: 0.01 fills the ring in 100 frames, however
// long they last. While the display is hidden the fill stands still.
void UI_helpingHand::update() {
  sc::Image* ring = helping_Loader.get();
  if (!ring) return;
  sc::Object* shown = display();
  if (shown && shown->active_in_hierarchy()) {
    ring->set_fill_amount(add_fill(ring->fill_amount(), loading_value));
    // The same words in every language (not a themed text), as the display has always said them.
    if (sc::Label* l = ref_healing.get())
      l->set_text("Bomb Defusing : " + std::to_string(progress_percent(ring->fill_amount())) + " %");
  }
  // The label is written before this, so it reaches 100 % before the display is hidden and the
  // ring emptied. While isFinished is true a full ring is left as it is.
  if (!isFinished && ring->fill_amount() >= 1) reset_helpingLoader();
}

void UI_helpingHand::show_helpingLoader() {
  if (sc::Object* d = display()) d->set_active(true);
}

void UI_helpingHand::reset_helpingLoader() {
  isFinished = false;
  if (sc::Object* d = display()) d->set_active(false);
  if (sc::Image* ring = helping_Loader.get()) ring->set_fill_amount(0);
}

// The strings repeat the members' spellings, odd ones included, so renaming a member means
// deciding about its registered name too. A member that is not listed, such as set_Ammos_Status,
// is unknown to the type builder.
void register_ui_controller() {
  sc::register_component<UIController>("UIController", [](sc::TypeBuilder<UIController>& b) {
    using U = UIController;
    b.field("ChangeModeButton", &U::ChangeModeButton)
        .field("oxygen_Value", &U::oxygen_Value)
        .field("Remaining_Time", &U::Remaining_Time)
        .field("ref_crossHair", &U::ref_crossHair)
        .field("ref_oxygenSoud", &U::ref_oxygenSoud)
        .field("ref_skip", &U::ref_skip)
        .field("ref_LoadingScreen", &U::ref_LoadingScreen)
        .field("ref_gameStatusPanel", &U::ref_gameStatusPanel)
        .field("ref_objs_To_Hide", &U::ref_objs_To_Hide)
        .field("can_Jump", &U::can_Jump)
        .field("ref_painObj", &U::ref_painObj)
        .field("ref_ammos_Info", &U::ref_ammos_Info)
        .field("ref_HealthBar", &U::ref_HealthBar)
        .field("ref_OxygenBar", &U::ref_OxygenBar)
        .field("ref_availble_HealthTEXT", &U::ref_availble_HealthTEXT)
        .field("canFire", &U::canFire)
        .field("fireRate", &U::fireRate)
        .field("weaponIndex", &U::weaponIndex)
        .field("ref_basicUI", &U::ref_basicUI)
        .field("ref_damgaeFader", &U::ref_damgaeFader)
        .field("can_Click", &U::can_Click)
        .field("can_call_Status", &U::can_call_Status)
        .field("ref_gameStatus", &U::ref_gameStatus)
        .method("update_Health", &U::update_Health)
        .method("damage_HealthBAR", &U::damage_HealthBAR)
        .method("reset_HealthBAR", &U::reset_HealthBAR)
        .method("consume_Health", &U::consume_Health)
        .method("AddingTimeEffect", &U::AddingTimeEffect)
        .method("firePressed", &U::firePressed)
        .method("fireReleased", &U::fireReleased)
        .method("FireG", &U::FireG)
        .method("weaponChange", &U::weaponChange)
        .method("VisibleChangeModeButton", &U::VisibleChangeModeButton)
        .method("zoom", &U::zoom)
        .method("jump", &U::jump)
        .method("jump_back", &U::jump_back)
        .method("reset_jumpTime", &U::reset_jumpTime)
        .method("restrat", &U::restrat)
        .method("set_UIStatus", &U::set_UIStatus)
        .method("disableObjectsForGameFail_VIDEO", &U::disableObjectsForGameFail_VIDEO)
        .method("GameCompleted", &U::GameCompleted)
        .method("GameFailed", &U::GameFailed)
        .method("GameComplete", &U::GameComplete)
        .method("GameFail", &U::GameFail)
        .method("GameCompleteVoiceOver", &U::GameCompleteVoiceOver)
        .method("play_whistle", &U::play_whistle)
        .method("ResetTime", &U::ResetTime)
        .method("ButtonClicked", &U::ButtonClicked);
  });
  sc::register_component<UI_helpingHand>("UI_helpingHand", [](sc::TypeBuilder<UI_helpingHand>& b) {
    using H = UI_helpingHand;
    b.field("loading_value", &H::loading_value)
        .field("helpingHand", &H::helpingHand)
        .field("helping_Loader", &H::helping_Loader)
        .field("ref_healing", &H::ref_healing)
        .field("isFinished", &H::isFinished)
        .method("show_helpingLoader", &H::show_helpingLoader)
        .method("reset_helpingLoader", &H::reset_helpingLoader);
  });
}

}  // namespace game
