#include "game/menus/top_bar.h"

#include "engine/base/log.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/services/settings.h"
#include "engine/services/web.h"
#include "engine/store/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "game/audio/sound_controller.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/core/my_helper.h"
#include "game/host/adss.h"
#include "game/host/web_banner.h"
#include "game/locale/themed_text.h"
#include "game/menus/car_selection.h"
#include "game/menus/menu_common.h"
#include "game/menus/ui_screens.h"

namespace game {

// ------------------------------------------------------------------ TopBarUI

void TopBarUI::on_enable() {
  sub_ = ActionHandler::ref_UpdateUI().subscribe([this] { UpdateTopbar(); }, this);
  subscribed_ = true;
}

void TopBarUI::on_disable() {
  if (subscribed_) ActionHandler::ref_UpdateUI().unsubscribe(sub_);
  subscribed_ = false;
}

void TopBarUI::start() {
  Game_Controller::Instance()->ref_TopBarUI = this;
  UpdateTopbar();
  if (auto* gold = MyHelper::FindChild<sc::Button>(&transform(), "gold_btn")) gold->add_listener(menu_interstitial);
}

void TopBarUI::update() {
  // Held, not just pressed: the step repeats every frame the key stays down.
  if (!sc::world().input().key_held("escape")) return;
  menu_click_sound();
  Game_Controller* gc = Game_Controller::Instance();
  sc::Object* exit = ExitButton.get();
  if (exit && exit->active_self()) {
    if (MainMenuUI* menu = gc->ref_MainMenuUI.get()) menu->ButtonClicked("Exit");
  } else if (UIScreens* ui = gc->ref_UIScreens.get()) {
    ui->BackPressed();
  }
}

void TopBarUI::ButtonClicked(std::string name) {
  if (Constants::isDialougeScreen) return;
  start_button_routine(*this, click(std::move(name)));
}

sc::Routine TopBarUI::click(std::string name) {
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  Game_Controller* gc = Game_Controller::Instance();
  UIScreens* ui = gc->ref_UIScreens.get();
  if (name == "Back") {
    if (ui) ui->BackPressed();
    if (gc->ref_MainMenuUI.alive()) flat_drawing();
    if (ui && ui->BuyBtnNew.alive()) ui->BuyBtnNew->object()->set_active(false);
  } else if (name == "Store") {
    if (ui) ui->isGarage = false;
    menu_interstitial();
    if (MainMenuUI* menu = gc->ref_MainMenuUI.get()) menu->isplaypressed = false;
    if (ui) ui->setScreen(kCarScreen);
    car_screen_drawing();
    InitBuyBtn();
  } else if (name == "Exit") {
    if (ADSS* a = ADSS::Instance.get()) a->GameExit();
  }
  // "MoreApps", "Achivements", "LeaderBoard" and any other name: the click only.
}

void TopBarUI::UpdateTopbar() {
  if (sc::Label* g = Gold_text.get()) set_themed_value(*g, std::to_string(sc::prefs::get_int("Gold", 0)));
  if (sc::Label* g = Gems_Text.get()) set_themed_value(*g, std::to_string(sc::prefs::get_int("Gems", 0)));
}

void TopBarUI::InitBuyBtn() {
  UIScreens* ui = Game_Controller::Instance()->ref_UIScreens.get();
  if (!ui) return;
  if (sc::Button* b = ui->BuyBtnNew.get()) b->object()->set_active(true);
  if (sc::Label* t = ui->BuyBtn_Text.get()) set_themed_value(*t, "");
  // An empty label leaves a blank box until the first Next or Previous: say at once what the
  // button offers for the car it acts on.
  ShowBuyBtnForCurrentCar();
}

void TopBarUI::ChangeButton() {
  sc::Object* exit = ExitButton.get();
  if (exit && exit->active_self()) {
    exit->set_active(false);
    menu_show(BackButton, true);
  } else {
    menu_show(ExitButton, true);
    menu_show(BackButton, false);
  }
}

void draw_car_screen(const sc::Ref<sc::Object>& maincam, const sc::Ref<sc::Object>& modelcam,
                     const sc::Ref<sc::Object>& canvas_obj) {
  menu_show(maincam, true);
  menu_show(modelcam, false);
  if (sc::Object* c = canvas_obj.get())
    if (auto* canvas = c->get_component<sc::Canvas>()) {
      canvas->camera = maincam.get();
      canvas->set_render_mode(sc::Canvas::kCamera);
    }
}

void TopBarUI::car_screen_drawing() { draw_car_screen(maincam, modelcam, ref_canvas); }

void TopBarUI::flat_drawing() {
  menu_show(maincam, false);
  menu_show(modelcam, true);
  if (sc::Object* c = ref_canvas.get())
    if (auto* canvas = c->get_component<sc::Canvas>()) canvas->set_render_mode(sc::Canvas::kOverlay);
}

// ------------------------------------------------------------------ MainMenuUI

void MainMenuUI::awake() { MyHelper::Create<ADSS>(); }

void MainMenuUI::start() {
  Game_Controller::Instance()->ref_MainMenuUI = this;
  menu_show(Video_Dialouge, false);
  menu_show(SettingDialouge, false);
  menu_show(ExitDialouge, false);
  if (Sound_Controller* s = Sound_Controller::_instance.get()) s->Play_backGroundMusic();
  start_CheckForConnection();
}

static TopBarUI* live_top_bar() {
  if (TopBarUI* t = Game_Controller::Instance()->ref_TopBarUI.get()) return t;
  UIScreens* ui = UIScreens::Ins.get();
  return ui ? ui->Top_Bar.get() : nullptr;
}

void MainMenuUI::on_enable() {
  if (enable) {
    if (TopBarUI* bar = live_top_bar()) bar->ChangeButton();
    enable = false;
  }
  isplaypressed = false;
  // Back on the main menu, no way leads to a hunt until the animal picker's Next again: the item
  // store's Continue from here opens the garage of a mission.
  Game_Controller::Instance()->is_Hunt = false;
  menu_show(Language_Pannel, true);
}

void MainMenuUI::on_disable() {
  // Leaving the scene is no hiding of the main menu.
  if (object()->pending_destroy()) return;
  if (TopBarUI* bar = live_top_bar()) bar->ChangeButton();
  enable = true;
}

void MainMenuUI::ButtonClicked(std::string name) {
  menu_interstitial();
  start_button_routine(*this, click(std::move(name)));
}

sc::Routine MainMenuUI::click(std::string name) {
  if (name != "Exit") menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  if (name == "Play") ActionHandler::setUIScreen(kLevelScreen);
  else if (name == "Setting") menu_show(SettingDialouge, true);
  else if (name == "FreeCoins") menu_show(Video_Dialouge, true);
  else if (name == "Exit") menu_show(ExitDialouge, true);
  else if (name == "Daily_Reward") menu_show(Daily_Panel, true);
  else if (name == "Language") ActionHandler::setUIScreen(kLanguageScreen);
  // Beyond the first menu's table: the hunt starts at the animal picker.
  else if (name == "Hunt") ActionHandler::setUIScreen(kAnimalScreen);
  else if (name == "Weapons") ActionHandler::setUIScreen(kWeaponsScreen);
  // "MoreApps", "RateUs", "Game_Featured" and any other name: nothing.
}

void MainMenuUI::show_MarketBanner() { menu_show(ref_MarkeringBanner, true); }

sc::Routine MainMenuUI::CheckForConnection() {
  const sc::Settings* settings = sc::services().settings;
  std::string host = settings ? settings->get_string(web_settings::kProbeHost, "") : "";
  int port = settings ? settings->get_int(web_settings::kProbePort, 443) : 443;
  sc::Web* web = sc::services().web;
  // A TCP connect to the probe host's port stands for the ping: no raw sockets, no ping command.
  auto ping = web ? web->ping(host, port) : sc::Web::refused(host, "no web service");
  const double began = sc::world().time();
  while (sc::world().time() - began < 8.0) co_await sc::wait_seconds(0.1f);
  sc::log::note(ping->done() && ping->ok() ? "Connected!" : "Not Connected!");
}

}  // namespace game
