/*
 * Passes named requests to the host and applies the rewards when the callbacks are called. Each
 * callback saves first and then runs a menu hook, if one is set, so a refreshed screen can read
 * the new value.
 */
#include "game/host/adss.h"

#include "engine/store/prefs.h"
#include "game/core/my_helper.h"
#include "game/host/host_request.h"

namespace game {

ADSS::MenuHooks& ADSS::menu_hooks() {
  // Made on the first call and then shared by all callers, whichever ADSS is in use.
  static MenuHooks hooks;
  return hooks;
}

void ADSS::awake() { Instance = this; }

void ADSS::ShowAD(const std::string& ADName) { host_request(ADName, {}); }

void ADSS::ShowAD_Button() { ShowAD("ShowAD_Button"); }
void ADSS::ShowAD_AddCoin() { ShowAD("ShowAD_AddCoin"); }
void ADSS::ShowAD_UnLockLevel() { ShowAD("ShowAD_UnLockLevel"); }
void ADSS::GameExit() { ShowAD("GameExit"); }

void ADSS::CallBack_AddCoin(std::string) {
  // A missing balance counts as 0, and 200 becomes 700; the text argument is ignored.
  sc::prefs::set_int("Gold", sc::prefs::get_int("Gold", 0) + 500);
  if (auto& refresh = menu_hooks().update_top_bar) refresh();
}

void ADSS::CallBack_UnLockLevel(std::string) {
  // SetLevel stores 11 whatever was saved before, which opens every level.
  MyHelper::SetLevel(11);
  if (auto& refresh = menu_hooks().level_screen_unlocked) refresh();
}

void register_adss() {
  sc::register_component<ADSS>("ADSS", [](sc::TypeBuilder<ADSS>& b) {
    b.method("ShowAD_Button", &ADSS::ShowAD_Button)
        .method("ShowAD_AddCoin", &ADSS::ShowAD_AddCoin)
        .method("ShowAD_UnLockLevel", &ADSS::ShowAD_UnLockLevel)
        .method("GameExit", &ADSS::GameExit)
        .method("CallBack_AddCoin", &ADSS::CallBack_AddCoin)
        .method("CallBack_UnLockLevel", &ADSS::CallBack_UnLockLevel)
        .method("DebugName", &ADSS::DebugName);
  });
  sc::register_component<ChartCall>("ChartCall", [](sc::TypeBuilder<ChartCall>& b) {
    b.method("Call", &ChartCall::Call).method("CallRequest", &ChartCall::CallRequest);
  });
}

}  // namespace game
