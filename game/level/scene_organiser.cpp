#include "game/level/scene_organiser.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/store/prefs.h"
#include "game/core/accessibility.h"
#include "game/core/game_controller.h"
#include "game/core/my_helper.h"
#include "game/host/adss.h"
#include "game/level/player_handler.h"
#include "game/locale/themed_text.h"

namespace game {

const char* fail_reason_key(FailReason reason) {
  switch (reason) {
    case FailReason::kOutOfFuel: return "key_fail_fuel";
    case FailReason::kTimeUp: return "key_fail_time";
    case FailReason::kFellOff: return "key_fail_fell";
    case FailReason::kWrecked: return "key_fail_wrecked";
    case FailReason::kBlast: return "key_fail_blast";
    case FailReason::kUnknown: break;
  }
  return "";
}

void Scene_Organiser::awake() {
  MyHelper::Create<ADSS>();
  is_AD = false;
  // One car index for everything: the car placed, switched on and followed by the camera is the
  // garage's active_Car_no, so the camera button and the passengers address that car too.
  selected_Car = Game_Controller::Instance()->active_Car_no;
  watching_ = !Game_Controller::Instance()->replay_to_watch.empty();
  show(loading_Screen, false);
}

sc::Object* Scene_Organiser::car(int index) const {
  if (index < 0 || index >= static_cast<int>(ref_selected_player.size())) return nullptr;
  return ref_selected_player[index].get();
}

void Scene_Organiser::show(const sc::Ref<sc::Object>& o, bool on) {
  if (sc::Object* obj = o.get()) obj->set_active(on);
}

void Scene_Organiser::start() {
  Game_Controller* gc = Game_Controller::Instance();
  apply_accessibility();
  if (!_instance.alive()) {
    _instance = this;
    gc->ref_Scene_Organiser = this;
  }
  if (Mission_Organiser* mo = ref_mission_organiser.get(); mo && !mo->ref_Organiser.empty()) {
    if (Level_Organiser* lo = mo->ref_Organiser[0].get()) {
      int i = gc->selected_Level - 1;
      if (i >= 0 && i < static_cast<int>(lo->ref_level_Metas.size())) ref_selected_level_Meta = lo->ref_level_Metas[i];
    }
  }
  sc::Object* driven = car(gc->active_Car_no);
  if (Level_Meta* meta = ref_selected_level_Meta.get()) {
    const Level_Info& info = meta->ref_level_Info;
    total_Passengers = static_cast<int>(info.ref_Total_Passengers.size());
    if (!info.ref_player_Starting_POS.empty() && driven) {
      int k = sc::world().random_range(0, static_cast<int>(info.ref_player_Starting_POS.size()));
      if (sc::Object* p = info.ref_player_Starting_POS[k].get()) driven->transform.set_position(p->transform.position());
    }
  }
  Call_Cash_Anim();
  if (driven && !watching_) {
    driven->set_active(true);
    // A taxi level waits for its first passenger whatever the car's scene value says; a stunt
    // level carries nobody, whatever the car's value (one car serves both kinds of level in a
    // mixed mission), so it has no distance to show.
    if (auto* ph = driven->get_component<Player_Handler>()) ph->is_passenger_in = total_Passengers > 0;
  }
}

void Scene_Organiser::update() {
  // On the way out nothing may stop the clock again: the next scene would start at scale 0.
  if (leaving_ || watching_) return;
  pause_key();
  if (is_game_failed && !is_AD) {
    request_advert();
    // A completion raised in this same frame has already shown its dialog: the failure wins.
    show(Game_Completed, false);
    show(Game_Failed, true);
    show_fail_reason();
    sc::time::set_scale(0);
    is_AD = true;
  }
  if (is_game_completed && !is_AD) {
    request_advert();
    show(Game_Completed, true);
    sc::time::set_scale(0);
    is_AD = true;
  }
}

void Scene_Organiser::pause_key() {
  const sc::Input& in = sc::world().input();
  // The camera's bound key or button does what the camera button does, while the car runs.
  if (in.action_pressed(sc::Input::Action::kCamera) && sc::time::scale() > 0 && !is_AD) Game_Dialouge("ChangeCamera");
  if (!in.back_pressed() && !in.key_pressed("start")) return;
  // A result dialog is the end of the level: only its own buttons lead on from it.
  if (is_AD || is_game_completed || is_game_failed) return;
  sc::Object* paused = Game_Paused.get();
  if (paused && paused->active_self())
    Game_Dialouge("Resume");
  else
    Game_Dialouge("Pause");
}

void Scene_Organiser::fail(FailReason reason) {
  if (!is_game_failed && fail_reason_ == FailReason::kUnknown) fail_reason_ = reason;
  is_game_failed = true;
}

void Scene_Organiser::show_fail_reason() {
  sc::Object* dialog = Game_Failed.get();
  sc::Object* line = dialog ? dialog->find_descendant("Fail_Reason") : nullptr;
  auto* label = line ? line->get_component<sc::Label>() : nullptr;
  if (!label) return;
  const char* key = fail_reason_key(fail_reason_);
  if (*key) set_themed(*label, key);
  else set_themed_name(*label, "");
}

void Scene_Organiser::used_text_keys(std::vector<std::string>& out) const {
  for (FailReason r : {FailReason::kOutOfFuel, FailReason::kTimeUp, FailReason::kFellOff, FailReason::kWrecked,
                       FailReason::kBlast})
    out.emplace_back(fail_reason_key(r));
}

void Scene_Organiser::leave() {
  leaving_ = true;
  sc::time::set_scale(1);
}

void Scene_Organiser::request_advert() {
  if (ADSS* ads = ADSS::Instance.get()) ads->ShowAD_Button();
}

void Scene_Organiser::add_time(float ti) {
  // The level being played; after a completion selected_Level already names the next one.
  Level_Meta* meta = ref_selected_level_Meta.get();
  if (meta) meta->ref_level_Info.ref_basic_Time += ti;
}

void Scene_Organiser::add_Cashh(int newcash) {
  cash += newcash;
  if (sc::Label* l = ref_Cash_text.get()) set_themed_value(*l, std::to_string(cash) + "金币");
  sc::prefs::set_int("Gold", sc::prefs::get_int("Gold", 0) + newcash);
}

void Scene_Organiser::add_Cash(int newcash) {
  total_Passengers -= 1;
  add_cash += newcash;
  if (sc::Label* l = ref_Cash_text.get()) set_themed_value(*l, std::to_string(add_cash) + "金币");
  if (sc::Label* a = ref_Anim_Cash.get()) {
    set_themed_value(*a, std::to_string(newcash));
    a->object()->set_active(true);
    if (auto* anim = a->object()->get_component<sc::Animator>()) {
      anim->set_enabled(true);
      anim->play("cash_Anim_1");
    }
  }
  sc::prefs::set_int("Gold", sc::prefs::get_int("Gold", 0) + newcash);
  invoke([this] { Call_Cash_Anim(); }, 0.9f, "Call_Cash_Anim");
}

void Scene_Organiser::Call_Cash_Anim() {
  sc::Label* a = ref_Anim_Cash.get();
  if (!a) return;
  if (auto* anim = a->object()->get_component<sc::Animator>()) anim->set_enabled(false);
  a->object()->set_active(false);
}

void Scene_Organiser::gameovercalled() {
  // A parking finish in the last frame before the scene goes (Home pressed on the pause dialog
  // as the count ran out) neither stops time nor counts.
  if (leaving_) return;
  sc::time::set_scale(0);
  is_game_completed = true;
  show(Game_Completed, true);
  Game_Controller::Instance()->unlockNextLevel();
  completion_raised_level_ = true;
}

void Scene_Organiser::DeActiveDialouge() {
  is_game_Paused = false;
  is_game_completed = false;
  is_game_failed = false;
  show(Game_Paused, false);
  show(Game_Completed, false);
  show(Game_Failed, false);
}

void Scene_Organiser::step_to_next_level() {
  // A completion has already opened and chosen the level after the one just finished
  // (unlockNextLevel), so the button opens that one instead of skipping a level.
  if (completion_raised_level_) return;
  Game_Controller* gc = Game_Controller::Instance();
  gc->selected_Level += 1;
  // Before the level screen has run totalLevels is 0; capping at it would choose level 0.
  int last = gc->totalLevels > 0 ? gc->totalLevels : 10;
  if (gc->selected_Level >= last) gc->selected_Level = last;
}

void Scene_Organiser::nextforgamecomplete() {
  step_to_next_level();
  sc::world().load_scene(sc::world().active_scene_name());
  leave();
}

void Scene_Organiser::Game_Dialouge(std::string button_Name) {
  if (button_Name == "Home") {
    leave();
    DeActiveDialouge();
    show(loading_Screen, true);
    sc::world().load_scene("Main_Menu");
  } else if (button_Name == "Restart") {
    show(loading_Screen, true);
    leave();
    DeActiveDialouge();
    sc::world().load_scene("NewGame");
  } else if (button_Name == "Resume") {
    sc::time::set_scale(1);
    DeActiveDialouge();
  } else if (button_Name == "Pause") {
    if (leaving_) return;
    request_advert();
    sc::time::set_scale(0);
    show(Game_Paused, true);
  } else if (button_Name == "ChangeCamera") {
    if (sc::Object* c = car(selected_Car))
      if (auto* ph = c->get_component<Player_Handler>()) ph->change_Camera();
  } else if (button_Name == "Nextlevel") {
    show(loading_Screen, true);
    step_to_next_level();
    sc::world().load_scene(sc::world().active_scene_name());
    leave();
  }
}

int Scene_Organiser::Get_Passenger_Index() {
  passenger_index += 1;
  if (passenger_index < static_cast<int>(ref_passengers_types.size())) return passenger_index;
  passenger_index = 0;
  return 0;
}

void register_scene_organiser() {
  sc::register_component<Scene_Organiser>("Scene_Organiser", [](sc::TypeBuilder<Scene_Organiser>& b) {
    using S = Scene_Organiser;
    b.field("ref_mission_organiser", &S::ref_mission_organiser)
        .field("ref_selected_level_Meta", &S::ref_selected_level_Meta)
        .field("ref_selected_player", &S::ref_selected_player)
        .field("ref_passengers_types", &S::ref_passengers_types)
        .field("passenger_index", &S::passenger_index)
        .field("passenger_Drope_index", &S::passenger_Drope_index)
        .field("total_Passengers", &S::total_Passengers)
        .field("barell_effect", &S::barell_effect)
        .field("ref_Cash_text", &S::ref_Cash_text)
        .field("ref_Anim_Cash", &S::ref_Anim_Cash)
        .field("cash", &S::cash)
        .field("add_cash", &S::add_cash)
        .field("Passenger_value", &S::Passenger_value)
        .field("selected_Car", &S::selected_Car)
        .field("Game_Paused", &S::Game_Paused)
        .field("Game_Completed", &S::Game_Completed)
        .field("Game_Failed", &S::Game_Failed)
        .field("loading_Screen", &S::loading_Screen)
        .field("is_game_Paused", &S::is_game_Paused)
        .field("is_game_completed", &S::is_game_completed)
        .field("is_game_failed", &S::is_game_failed)
        .field("is_AD", &S::is_AD)
        .method("add_time", &S::add_time)
        .method("add_Cash", &S::add_Cash)
        .method("add_Cashh", &S::add_Cashh)
        .method("Call_Cash_Anim", &S::Call_Cash_Anim)
        .method("gameovercalled", &S::gameovercalled)
        .method("Game_Dialouge", &S::Game_Dialouge)
        .method("DeActiveDialouge", &S::DeActiveDialouge)
        .method("nextforgamecomplete", &S::nextforgamecomplete);
  });
}

}  // namespace game
