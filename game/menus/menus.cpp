/*
 * Tells the engine which menu components exist and which of their fields and methods can be
 * reached by name. Each registration pairs a string with a C++ type and, where there is something
 * to expose, a lambda that fills a TypeBuilder with pairs of a string and a member pointer.
 * Control enters at register_menus, which registers one group itself, calls
 * register_menus_part_two for the next, and ends with the separate functions for the replay list,
 * the settings pages and the touch layout. The code here only describes types; it runs none of the
 * handlers it lists.
 */
#include "game/menus/menus.h"

#include "engine/core/types.h"
#include "game/menus/car_selection.h"
#include "game/menus/daily_reward.h"
#include "game/menus/menu_common.h"
#include "game/menus/replay_list.h"
#include "game/menus/settings_pages.h"
#include "game/menus/touch_layout.h"
#include "game/menus/selection.h"
#include "game/menus/settings_exit.h"
#include "game/menus/store_inventory.h"
#include "game/menus/store_screens.h"
#include "game/menus/top_bar.h"
#include "game/menus/ui_screens.h"
#include "game/menus/weapons_animals.h"

namespace game {

// Settings and exit, the daily bonus, the item store, weapons and animals.
static void register_menus_part_two() {
  using SS = Setting_Screen;
  // The short alias keeps the member pointers readable and has no effect on the registered name,
  // which is the string alone.
  sc::register_component<SS>("Setting_Screen", [](sc::TypeBuilder<SS>& b) {
    // The string and the member pointer are independent arguments. Renaming the C++ member leaves
    // the registered name as it was, and editing the string changes the name that data must use,
    // even though the code still compiles.
    b.field("Sound_btn", &SS::Sound_btn)
        .field("Music_btn", &SS::Music_btn)
        .field("OnSprite", &SS::OnSprite)
        .field("OffSprite", &SS::OffSprite)
        .field("sensitivity_Slider", &SS::sensitivity_Slider)
        .field("enable", &SS::enable)
        .method("ChangeSprite", &SS::ChangeSprite)
        .method("Set_Sensitivity", &SS::Set_Sensitivity)
        .method("ButtonClicked", &SS::ButtonClicked);
  });
  using E = Exit_Screen;
  // Names are plain text to the compiler, so "BaiscButton" has to stay spelled exactly like this
  // for as long as anything refers to it by that string.
  sc::register_component<E>("Exit_Screen", [](sc::TypeBuilder<E>& b) {
    b.field("ref_Hot_Games", &E::ref_Hot_Games)
        .method("Set_Images", &E::Set_Images)
        .method("ButtonClicked", &E::ButtonClicked)
        .method("BaiscButton", &E::BaiscButton);
  });

  using D = Daily_Reward;
  // ref_OpenPoPUP goes through method() although the other ref_ entry in this list is a field. The
  // prefix therefore says nothing about the kind of a member; check the declaration before adding
  // a new entry.
  sc::register_component<D>("Daily_Reward", [](sc::TypeBuilder<D>& b) {
    b.field("Daily_Reward_Button", &D::Daily_Reward_Button)
        .field("Daily_Bonus_Dialouge", &D::Daily_Bonus_Dialouge)
        .field("Reward_Dialouge", &D::Reward_Dialouge)
        .field("Congrats_Reward_Text_Heading", &D::Congrats_Reward_Text_Heading)
        .field("Congrats_Reward_Text_Description", &D::Congrats_Reward_Text_Description)
        .field("Failed_Reward_Text_Heading", &D::Failed_Reward_Text_Heading)
        .field("Failed_Reward_Text_Description", &D::Failed_Reward_Text_Description)
        .field("Reward_Image", &D::Reward_Image)
        .field("remaining_Time", &D::remaining_Time)
        .field("claim_reward_text", &D::claim_reward_text)
        .field("timer_text", &D::timer_text)
        .field("ref_Get_Daily_Bonus", &D::ref_Get_Daily_Bonus)
        .method("StartCounter", &D::StartCounter)
        .method("ButtonId", &D::ButtonId)
        .method("ButtonClicked", &D::ButtonClicked)
        .method("Set_Reward_Item", &D::Set_Reward_Item)
        .method("ref_OpenPoPUP", &D::ref_OpenPoPUP);
  });

  using St = Store_ScreenUI;
  // Both currentpannel and previouspannel are exposed next to the ChangePannel method, so code
  // outside the class can reach them by name as well. Keep that in mind before changing their type
  // or meaning.
  sc::register_component<St>("Store_ScreenUI", [](sc::TypeBuilder<St>& b) {
    b.field("ref_Btns", &St::ref_Btns)
        .field("ref_Pannles", &St::ref_Pannles)
        .field("Video_Dialouge", &St::Video_Dialouge)
        .field("congrats_Dialouge_Btns", &St::congrats_Dialouge_Btns)
        .field("not_Enough_Cash_Dialouge_Btns", &St::not_Enough_Cash_Dialouge_Btns)
        .field("videoBtn", &St::videoBtn)
        .field("IsPurchaseSuccessDialouge", &St::IsPurchaseSuccessDialouge)
        .field("currentpannel", &St::currentpannel)
        .field("previouspannel", &St::previouspannel)
        .field("Continue_Btn", &St::Continue_Btn)
        .field("LoadingScreen", &St::LoadingScreen)
        .method("ButtonClicked", &St::ButtonClicked)
        .method("SubItemClicked", &St::SubItemClicked)
        .method("BasicButtonClicked", &St::BasicButtonClicked)
        .method("popUP_Status", &St::popUP_Status)
        .method("continueBtn", &St::continueBtn)
        .method("ChangePannel", &St::ChangePannel);
  });
  using Se = Store_Selection_Handler;
  // The capitals differ within this one list: "Click_weapon" starts with a capital and
  // "click_Medikit" does not. Copy the string exactly when wiring a button to either of them.
  sc::register_component<Se>("Store_Selection_Handler", [](sc::TypeBuilder<Se>& b) {
    b.field("Object_name", &Se::Object_name)
        .field("Object_Image", &Se::Object_Image)
        .field("Buy_Objects", &Se::Buy_Objects)
        .field("object_price", &Se::object_price)
        .field("temp_weapon_no", &Se::temp_weapon_no)
        .field("temp_medikit_no", &Se::temp_medikit_no)
        .field("isweaponactive", &Se::isweaponactive)
        .field("ref_store_Setting", &Se::ref_store_Setting)
        .field("Continue_Btn", &Se::Continue_Btn)
        .field("ref_weapons_Details", &Se::ref_weapons_Details)
        .field("ref_Medikit_Details", &Se::ref_Medikit_Details)
        .field("previous_medikit", &Se::previous_medikit)
        .field("current_medikit", &Se::current_medikit)
        .field("ref_buy_Popup", &Se::ref_buy_Popup)
        .field("ref_fail_buy_Popup", &Se::ref_fail_buy_Popup)
        .field("ref_comp_buy_Popup", &Se::ref_comp_buy_Popup)
        .method("Clicks_Handler", &Se::Clicks_Handler)
        .method("Click_weapon", &Se::Click_weapon)
        .method("click_Medikit", &Se::click_Medikit)
        .method("Basic_Store_Settings", &Se::Basic_Store_Settings)
        .method("Buy_Click", &Se::Buy_Click);
  });

  using W = Weapons_Screen;
  // The field here is "IsPurchaseSuccesDialouge", with a single s before "Dialouge", while
  // Store_ScreenUI registers "IsPurchaseSuccessDialouge" with two. They are different strings on
  // different types, so one cannot stand in for the other.
  sc::register_component<W>("Weapons_Screen", [](sc::TypeBuilder<W>& b) {
    b.field("ref_Weapons_Meta", &W::ref_Weapons_Meta)
        .field("IsPurchaseSuccesDialouge", &W::IsPurchaseSuccesDialouge)
        .field("DialougeHeadingText", &W::DialougeHeadingText)
        .field("DialougeDescriptionText", &W::DialougeDescriptionText)
        .method("ButtonClicked", &W::ButtonClicked)
        .method("BasicButtonClicked", &W::BasicButtonClicked)
        .method("Set_Weapons", &W::Set_Weapons);
  });
  using CW = Change_Weapons_Button;
  // The exposed shape matches change_Mission_Sprites: a list of buttons or sprites, a btn_index,
  // and Next_button and Back_button. The two types are registered separately, so a member added to
  // one does not appear on the other.
  sc::register_component<CW>("Change_Weapons_Button", [](sc::TypeBuilder<CW>& b) {
    b.field("weapons_Buttons", &CW::weapons_Buttons)
        .field("btn_index", &CW::btn_index)
        .method("Next_button", &CW::Next_button)
        .method("Back_button", &CW::Back_button);
  });
  using A = Animal_Selection_Handler;
  // pre_level_Cliked and current_level_Cliked are also registered for Level_SelectionUI. The
  // entries here are bound through A, so the shared spelling does not link the two components.
  sc::register_component<A>("Animal_Selection_Handler", [](sc::TypeBuilder<A>& b) {
    b.field("pre_level_Cliked", &A::pre_level_Cliked)
        .field("current_level_Cliked", &A::current_level_Cliked)
        .field("animal_name", &A::animal_name)
        .field("animal_Image", &A::animal_Image)
        .field("Next_Btn", &A::Next_Btn)
        .field("ref_Animals_Details", &A::ref_Animals_Details)
        .method("Click_Animal", &A::Click_Animal)
        .method("Next_Clicked", &A::Next_Clicked);
  });
}

// The one function that menus.h declares. A new menu component has to be registered on some path
// from here, or in a function called from here, to be set up along with the rest.
void register_menus() {
  // setScreen is reached in two ways: by its registered name, and directly from C++, as
  // MenuButton::click and Mission_SelectionUI::mission_click do. A change to its parameter affects
  // both. enter_garage, which the level screen calls, is not in this list and so stays a C++ call.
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
  // Registered by name alone, with no builder, so no field or method is listed for these two. The
  // menu code reaches ActionHandler through the static call ActionHandler::setUIScreen instead.
  sc::register_component<ActionHandler>("ActionHandler");
  sc::register_component<EventManager>("EventManager");

  // maincam, modelcam and ref_canvas are listed here and again for Level_SelectionUI. Each
  // component is registered with its own three entries, so setting them on one does not go through
  // the registration of the other.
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
  // "CheckForConnection" is bound to start_CheckForConnection, the one entry in this list whose
  // string differs from its member. Searching the C++ code for the registered name alone can miss
  // the function that it runs.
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
  // Some of these fields do not keep a value set from outside. Level_SelectionUI::on_enable
  // overwrites availableLevels, selectedMission and current_level_Cliked, and start() sets
  // pre_level_Cliked. The button vedioLevelBtn is not listed because start() finds it by its child
  // name, "Button_UnlockLevel".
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
  // availableMissions is replaced in awake() by the saved count, capped at the size of
  // ref_total_missions, so a value given through this field does not last. The entries of
  // ref_total_missions expose their own fields through Missions_Meta::describe.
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
  // start() puts btn_index back to 0, so a different starting index given here is lost. The order
  // of mission_Sprites is the order in which the two buttons walk through them.
  sc::register_component<S>("change_Mission_Sprites", [](sc::TypeBuilder<S>& b) {
    b.field("mission_Sprites", &S::mission_Sprites)
        .field("btn_index", &S::btn_index)
        .method("Next_button", &S::Next_button)
        .method("Back_button", &S::Back_button);
  });

  using C = car_selection_Handler;
  // This name differs from the "Car_Selection_Handler" registered next only in the case of its
  // first letter. They are two separate C++ types with different members, so any lookup or
  // comparison of these names must respect case.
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
  // The capitalised counterpart of the previous type. Its buying method is "buy_Car", whereas the
  // lower-case type has "buy_Car_Btn" as a method and "Buy_Car" as a field.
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
  // Only fields are listed, so there is no method here for a button to call by name.
  sc::register_component<Color_Manager>("Color_Manager", [](sc::TypeBuilder<Color_Manager>& b) {
    b.field("ref_Body", &Color_Manager::ref_Body)
        .field("carnois", &Color_Manager::carnois)
        .field("coloris", &Color_Manager::coloris);
  });
  // Neither fields nor methods are listed; the string only ties the name to the type.
  sc::register_component<Choose_Color_Handler>("Choose_Color_Handler");

  using I = Store_Inventroy;
  // Consume_Total_Gold is also called straight from Mission_SelectionUI::mission_click, after
  // isValidPurchase has accepted the price. That check is not in this list, so a caller going by
  // name gets the spending step without it.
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

  // The two methods are not mirror images: Close plays the click before hiding the panel's own
  // object, while Open only shows it, which leaves the sound to the button that opens it.
  sc::register_component<MenuPanel>("MenuPanel", [](sc::TypeBuilder<MenuPanel>& b) {
    b.method("Open", &MenuPanel::Open).method("Close", &MenuPanel::Close);
  });
  // Both fields default to none, screen to -1 and open to an unset handle. A button left that way
  // still clicks and waits but changes nothing.
  sc::register_component<MenuButton>("MenuButton", [](sc::TypeBuilder<MenuButton>& b) {
    b.field("screen", &MenuButton::screen).field("open", &MenuButton::open).method("Click", &MenuButton::Click);
  });

  // These calls complete the set. Dropping one leaves its components unregistered without any
  // compile error, since nothing here checks the result.
  register_menus_part_two();
  register_replay_list();
  register_settings_pages();
  register_touch_layout();
}

}  // namespace game
