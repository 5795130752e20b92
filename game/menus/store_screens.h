#pragma once
// The item store: one tab and panel per item type of the catalogue (Store_Inventroy), item
// buttons that buy a pack (a weapon once) and a purchase dialog that tells success or not enough
// gold; beside it a preview of the picked weapon or medikit pack with its own buy control, and a
// continue button on to the car screen.
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/graphics.h"
#include "game/locale/text_keys.h"

namespace game {

class Store_Inventroy;

class Store_ScreenUI : public sc::Component {
 public:
  std::vector<sc::Ref<sc::Object>> ref_Btns;     // tab buttons, by type index
  std::vector<sc::Ref<sc::Object>> ref_Pannles;  // their panels
  sc::Ref<sc::Object> Video_Dialouge;
  sc::Ref<sc::Object> congrats_Dialouge_Btns;
  sc::Ref<sc::Object> not_Enough_Cash_Dialouge_Btns;
  sc::Ref<sc::Object> videoBtn;
  sc::Ref<sc::Object> IsPurchaseSuccessDialouge;
  int currentpannel = 0;
  int previouspannel = 0;
  sc::Ref<sc::Object> Continue_Btn;  // wired, unused here
  sc::Ref<sc::Object> LoadingScreen;

  // Each showing opens on the weapons (type 1).
  void on_enable() override;
  // Hiding the store (Back, the back key) closes its purchase dialog, so the top bar answers.
  void on_disable() override;
  void start() override;

  // A tab by type index, after the click and 0.1 s.
  void ButtonClicked(int ItemIndex);
  // An item of the tab shown, after the click and 0.1 s: bought through the inventory.
  void SubItemClicked(int Index);
  // "Cancel" closes the purchase dialog, "Video" opens the video offer.
  void BasicButtonClicked(std::string name);
  // Opens (true) or closes the purchase dialog, in the version the last purchase calls for.
  void popUP_Status(bool status);
  // On to the car screen, as the garage that picks the car for the coming level.
  void continueBtn();
  void ChangePannel(int /*Index*/) {}

 private:
  friend class Store_Selection_Handler;
  sc::Routine tab_click(int p);
  sc::Routine item_click(int c);
  sc::Routine basic_click(std::string name);
  void show_tab(int p, bool up);
};

class Store_Selection_Handler : public sc::Component, public Text_Key_User {
 public:
  // The names of weapons and packs that are text keys ("key_pistol"): the preview shows them in the
  // saved language.
  void used_text_keys(std::vector<std::string>& out) const override;

  struct weapons_Details {
    std::string ref_weapon_name;
    int ref_weapon_id = 0;  // its position in the list
    int ref_price = 0;      // charged; the content holds the catalogue price here
    std::string ref_weapon_sprite;
    sc::Ref<sc::Image> ref_weapon_image;  // its entry in the list
    static void describe(sc::RecordBuilder<weapons_Details>& b);
  };
  struct Medikit_Details {
    std::string ref_medikit_name;
    int ref_medikit_id = 0;  // the catalogue item bought
    int ref_medikit_price = 0;
    std::string ref_medikit_sprite;
    sc::Ref<sc::Image> ref_medikit_image;
    static void describe(sc::RecordBuilder<Medikit_Details>& b);
  };

  sc::Ref<sc::Label> Object_name;
  sc::Ref<sc::Image> Object_Image;
  sc::Ref<sc::Object> Buy_Objects;
  sc::Ref<sc::Label> object_price;
  int temp_weapon_no = 0;
  int temp_medikit_no = 0;
  bool isweaponactive = false;
  sc::Ref<Store_Inventroy> ref_store_Setting;
  sc::Ref<sc::Object> Continue_Btn;
  std::vector<weapons_Details> ref_weapons_Details;
  std::vector<Medikit_Details> ref_Medikit_Details;
  int previous_medikit = 0;
  int current_medikit = 0;
  sc::Ref<sc::Object> ref_buy_Popup;
  sc::Ref<sc::Object> ref_fail_buy_Popup;
  sc::Ref<sc::Object> ref_comp_buy_Popup;

  void start() override;
  // Each showing previews weapon entry 1.
  void on_enable() override;

  // "Weapon" or "Medikit": the preview switches to that list.
  void Clicks_Handler(std::string Btn_name);
  void Click_weapon(int weapon_no);
  void click_Medikit(int medikitno);
  // Redraws the weapon list by ownership.
  void Basic_Store_Settings();
  // Buys the previewed weapon (for its ref_price) or medikit pack.
  void Buy_Click();

 private:
  void click_Weapon_Effect();
  bool weapon_owned(int i) const;
  int catalogue_price(int i) const;
  void preview(const std::string& name, const std::string& sprite);
  Store_Inventroy* inventory() const;
};

}  // namespace game
