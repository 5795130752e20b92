#pragma once
// The weapons screen (its buy buttons only ever answer "not enough cash"; it saves the chosen
// weapon id), the carousel that shows one weapon button at a time, and the animal picker that
// lists the hunt's animals as the levels of mission 1.
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/graphics.h"
#include "game/locale/text_keys.h"

namespace game {

class Weapons_Screen : public sc::Component {
 public:
  struct Weapons_Meta {
    std::string Weapon_Name;
    int Weapon_Id = 0;
    int Weapon_Price = 0;
    std::string EquiptSprite;
    static void describe(sc::RecordBuilder<Weapons_Meta>& b);
  };

  std::vector<Weapons_Meta> ref_Weapons_Meta;
  sc::Ref<sc::Object> IsPurchaseSuccesDialouge;
  sc::Ref<sc::Label> DialougeHeadingText;
  sc::Ref<sc::Label> DialougeDescriptionText;

  // A buy button by position: after the click and 0.1 s the not-enough-cash dialog, whatever the
  // gold (this screen sells nothing).
  void ButtonClicked(int gunClick);
  // Only the click and the 0.1 s.
  void BasicButtonClicked(int gunClick);
  // Saves "WeaponsId".
  void Set_Weapons(int id);
  // "WeaponsId", 0 when absent.
  int Get_Weapons();

 private:
  sc::Routine buy_click(int gunClick);
  sc::Routine basic_click(int gunClick);
};

// Shows one of its buttons at a time; Next and Back wrap around at both ends.
class Change_Weapons_Button : public sc::Component {
 public:
  std::vector<sc::Ref<sc::Object>> weapons_Buttons;
  int btn_index = 0;

  void start() override;
  void Next_button();
  void Back_button();
};

class Animal_Selection_Handler : public sc::Component, public Text_Key_User {
 public:
  // The eleven animal names.
  void used_text_keys(std::vector<std::string>& out) const override;

  struct Animals_Details {
    std::string ref_animal_name;
    std::string ref_animal_sprite;
    sc::Ref<sc::Image> ref_animal_image;  // its entry in the list
    static void describe(sc::RecordBuilder<Animals_Details>& b);
  };

  int pre_level_Cliked = 0;
  int current_level_Cliked = 0;
  sc::Ref<sc::Label> animal_name;
  sc::Ref<sc::Image> animal_Image;
  sc::Ref<sc::Object> Next_Btn;
  std::vector<Animals_Details> ref_Animals_Details;

  // Each showing re-picks the animal picked before (entry 0 at first).
  void on_enable() override;

  void Click_Animal(int animal_no);
  // Next: after the click and 0.1 s the picked animal's level is the coming hunt level, and the
  // item store opens to arm up for it.
  void Next_Clicked();

 private:
  void Basic_Level_Settings();
  void click_Effect();
  void Check_Lock(int levelno);
  void check_Animal_Name(int index);
  int open_levels() const;
  sc::Routine next_click();
};

}  // namespace game
