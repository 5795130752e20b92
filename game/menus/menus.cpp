#include "game/menus/menus.h"

#include "engine/core/types.h"
#include "game/menus/car_selection.h"
#include "game/menus/menu_common.h"
#include "game/menus/selection.h"
#include "game/menus/store_inventory.h"
#include "game/menus/top_bar.h"
#include "game/menus/ui_screens.h"

namespace game {

void register_menus() {
  sc::register_component<UIScreens>("UIScreens", [](sc::TypeBuilder<UIScreens>& b) {
    b.field("ref_cams", &UIScreens::ref_cams)
        .field("ref_anim", &UIScreens::ref_anim)
        .field("ref_screens", &UIScreens::ref_screens)
        .field("prev_Screen", &UIScreens::prev_Screen)
        .field("current_Screen", &UIScreens::current_Screen)
        .field("CurrentCarIndex", &UIScreens::CurrentCarIndex)
        .field("carPrice", &UIScreens::carPrice)
        .field("isGarage", &UIScreens::isGarage)
        .method("setScreen", &UIScreens::setScreen)
        .method("BackPressed", &UIScreens::BackPressed)
        .method("BuyClick", &UIScreens::BuyClick);
  });
  sc::register_component<ActionHandler>("ActionHandler");
  sc::register_component<EventManager>("EventManager");

  sc::register_component<TopBarUI>("TopBarUI", [](sc::TypeBuilder<TopBarUI>& b) {
    b.field("BackButton", &TopBarUI::BackButton)
        .field("ExitButton", &TopBarUI::ExitButton)
        .field("maincam", &TopBarUI::maincam)
        .field("modelcam", &TopBarUI::modelcam)
        .field("screencheck", &TopBarUI::screencheck)
        .field("ref_canvas", &TopBarUI::ref_canvas)
        .field("Gold_text", &TopBarUI::Gold_text)
        .field("Gems_Text", &TopBarUI::Gems_Text)
        .method("ButtonClicked", &TopBarUI::ButtonClicked)
        .method("UpdateTopbar", &TopBarUI::UpdateTopbar)
        .method("InitBuyBtn", &TopBarUI::InitBuyBtn)
        .method("ChangeButton", &TopBarUI::ChangeButton);
  });
  sc::register_component<MainMenuUI>("MainMenuUI", [](sc::TypeBuilder<MainMenuUI>& b) {
    b.field("ref_MarkeringBanner", &MainMenuUI::ref_MarkeringBanner)
        .field("SettingDialouge", &MainMenuUI::SettingDialouge)
        .field("ExitDialouge", &MainMenuUI::ExitDialouge)
        .field("Daily_Panel", &MainMenuUI::Daily_Panel)
        .field("enable", &MainMenuUI::enable)
        .field("Video_Dialouge", &MainMenuUI::Video_Dialouge)
        .field("Language_Pannel", &MainMenuUI::Language_Pannel)
        .field("isplaypressed", &MainMenuUI::isplaypressed)
        .method("ButtonClicked", &MainMenuUI::ButtonClicked)
        .method("show_MarketBanner", &MainMenuUI::show_MarketBanner)
        .method("ShowChart", &MainMenuUI::ShowChart)
        .method("showInterstitail", &MainMenuUI::showInterstitail)
        .method("CheckForConnection", &MainMenuUI::start_CheckForConnection);
  });

  using L = Level_SelectionUI;
  sc::register_component<L>("Level_SelectionUI", [](sc::TypeBuilder<L>& b) {
    b.field("NormalSprite", &L::NormalSprite)
        .field("ClickedSprite", &L::ClickedSprite)
        .field("LoadingScreen", &L::LoadingScreen)
        .field("maincam", &L::maincam)
        .field("modelcam", &L::modelcam)
        .field("ref_canvas", &L::ref_canvas)
        .field("ref_total_levels", &L::ref_total_levels)
        .field("Rewarded_Texts", &L::Rewarded_Texts)
        .field("availableLevels", &L::availableLevels)
        .field("selectedMission", &L::selectedMission)
        .field("LevelClicked", &L::LevelClicked)
        .field("pre_level_Cliked", &L::pre_level_Cliked)
        .field("current_level_Cliked", &L::current_level_Cliked)
        .field("Level_Gold_Reward", &L::Level_Gold_Reward)
        .field("Level_Cash_Reward", &L::Level_Cash_Reward)
        .field("Level_Reward_Description", &L::Level_Reward_Description)
        .method("ButtonClicked", &L::ButtonClicked)
        .method("BasicButtonClick", &L::BasicButtonClick)
        .method("changeSprite", &L::changeSprite)
        .method("unlockedLevels", &L::unlockedLevels)
        .method("showInterstitail", &L::showInterstitail);
  });
  using M = Mission_SelectionUI;
  sc::register_component<M>("Mission_SelectionUI", [](sc::TypeBuilder<M>& b) {
    b.field("availableMissions", &M::availableMissions)
        .field("ref_popUP", &M::ref_popUP)
        .field("ref_heading", &M::ref_heading)
        .field("ref_msg", &M::ref_msg)
        .field("ref_total_missions", &M::ref_total_missions)
        .method("ButtonClicked", &M::ButtonClicked)
        .method("Disable_POPUP", &M::Disable_POPUP);
  });
  using S = change_Mission_Sprites;
  sc::register_component<S>("change_Mission_Sprites", [](sc::TypeBuilder<S>& b) {
    b.field("mission_Sprites", &S::mission_Sprites)
        .field("btn_index", &S::btn_index)
        .method("Next_button", &S::Next_button)
        .method("Back_button", &S::Back_button);
  });

  using C = car_selection_Handler;
  sc::register_component<C>("car_selection_Handler", [](sc::TypeBuilder<C>& b) {
    b.field("car_Name", &C::car_Name)
        .field("Car_Image", &C::Car_Image)
        .field("previous_Car", &C::previous_Car)
        .field("current_Car", &C::current_Car)
        .field("Buy_Car", &C::Buy_Car)
        .field("car_price", &C::car_price)
        .field("temp_car_no", &C::temp_car_no)
        .field("ramp", &C::ramp)
        .field("play_Btn", &C::play_Btn)
        .field("newlight", &C::newlight)
        .field("ref_car_Details", &C::ref_car_Details)
        .field("Buy_Popup", &C::Buy_Popup)
        .field("buy_success", &C::buy_success)
        .field("buy_fail", &C::buy_fail)
        .field("Video_Btn", &C::Video_Btn)
        .field("Video_Dialouge", &C::Video_Dialouge)
        .field("loadingScreen", &C::loadingScreen)
        .method("click_Car", &C::click_Car)
        .method("next_button", &C::next_button)
        .method("previous_button", &C::previous_button)
        .method("buy_Car_Btn", &C::buy_Car_Btn)
        .method("other_buttons_Clicks", &C::other_buttons_Clicks);
  });
  using O = Car_Selection_Handler;
  sc::register_component<O>("Car_Selection_Handler", [](sc::TypeBuilder<O>& b) {
    b.field("ref_active_Car_no", &O::ref_active_Car_no)
        .field("selected_Color", &O::selected_Color)
        .field("car_Controls_sprites", &O::car_Controls_sprites)
        .field("car_bodies", &O::car_bodies)
        .field("car_controls_Image", &O::car_controls_Image)
        .field("buy_Button", &O::buy_Button)
        .field("ref_Total_Cars", &O::ref_Total_Cars)
        .field("car_Price_text", &O::car_Price_text)
        .field("ref_store", &O::ref_store)
        .field("nextscreen_Button", &O::nextscreen_Button)
        .method("Click_Button", &O::Click_Button)
        .method("Active_Car", &O::Active_Car)
        .method("is_Car_Purchase", &O::is_Car_Purchase)
        .method("buy_Car", &O::buy_Car);
  });
  sc::register_component<Color_Manager>("Color_Manager", [](sc::TypeBuilder<Color_Manager>& b) {
    b.field("ref_Body", &Color_Manager::ref_Body)
        .field("carnois", &Color_Manager::carnois)
        .field("coloris", &Color_Manager::coloris);
  });
  sc::register_component<Choose_Color_Handler>("Choose_Color_Handler");

  using I = Store_Inventroy;
  sc::register_component<I>("Store_Inventroy", [](sc::TypeBuilder<I>& b) {
    b.field("ref_Armor_Text", &I::ref_Armor_Text)
        .field("ref_Madikit_Text", &I::ref_Madikit_Text)
        .field("Parent_Index", &I::Parent_Index)
        .field("ref_Inventory_Types", &I::ref_Inventory_Types)
        .method("Set_Total_Gold", &I::Set_Total_Gold)
        .method("Consume_Total_Gold", &I::Consume_Total_Gold)
        .method("Set_Total_Gems", &I::Set_Total_Gems)
        .method("Set_Madikit", &I::Set_Madikit)
        .method("Set_Armor", &I::Set_Armor)
        .method("Set_WeaponsList", &I::Set_WeaponsList)
        .method("unlockWeapon", &I::unlockWeapon)
        .method("UpdateGunStatus", &I::UpdateGunStatus);
  });

  sc::register_component<MenuPanel>("MenuPanel", [](sc::TypeBuilder<MenuPanel>& b) {
    b.method("Open", &MenuPanel::Open).method("Close", &MenuPanel::Close);
  });
}

}  // namespace game
