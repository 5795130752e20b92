/*
 * Drives the weapon and animal pages of the menu. A press on a buy, basic or Next button starts a
 * routine that plays the click, waits 0.1 s and then does its work, while the carousel moves at
 * once. The picker sends each showing and each pick through Click_Animal, which sets picture, Next
 * button, name and list colours from one index counted from 0. Next hands the choice to
 * Game_Controller before it changes screen.
 */
#include "game/menus/weapons_animals.h"

#include "engine/store/prefs.h"
#include "game/core/game_controller.h"
#include "game/locale/themed_text.h"
#include "game/menus/menu_common.h"
#include "game/menus/ui_screens.h"

namespace game {

// ------------------------------------------------------------------ Weapons_Screen

void Weapons_Screen::Weapons_Meta::describe(sc::RecordBuilder<Weapons_Meta>& b) {
  b.field("Weapon_Name", &Weapons_Meta::Weapon_Name)
      .field("Weapon_Id", &Weapons_Meta::Weapon_Id)
      .field("Weapon_Price", &Weapons_Meta::Weapon_Price)
      .field("EquiptSprite", &Weapons_Meta::EquiptSprite);
}

void Weapons_Screen::ButtonClicked(int gunClick) { start_button_routine(*this, buy_click(gunClick)); }

sc::Routine Weapons_Screen::buy_click(int) {
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  // The same words in every language: this dialog's texts are not themed.
  if (sc::Label* h = DialougeHeadingText.get()) h->set_text("Not Enough Cash");
  if (sc::Label* d = DialougeDescriptionText.get()) d->set_text("You Dont Have Enough Cash To Buy!");
  menu_show(IsPurchaseSuccesDialouge, true);
}

void Weapons_Screen::BasicButtonClicked(int gunClick) { start_button_routine(*this, basic_click(gunClick)); }

sc::Routine Weapons_Screen::basic_click(int) {
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
}

void Weapons_Screen::Set_Weapons(int id) { sc::prefs::set_int("WeaponsId", id); }
int Weapons_Screen::Get_Weapons() { return sc::prefs::get_int("WeaponsId", 0); }

// ------------------------------------------------------------------ Change_Weapons_Button

void Change_Weapons_Button::start() {
  btn_index = 0;
  // Only the first button is shown here and none is hidden, so the others have to start hidden in
  // the scene.
  if (!weapons_Buttons.empty()) menu_show(weapons_Buttons[0], true);
}

void Change_Weapons_Button::Next_button() {
  menu_click_sound();
  carousel_move(weapons_Buttons, btn_index, true);
}

void Change_Weapons_Button::Back_button() {
  menu_click_sound();
  carousel_move(weapons_Buttons, btn_index, false);
}

// ------------------------------------------------------------------ Animal_Selection_Handler

void Animal_Selection_Handler::Animals_Details::describe(sc::RecordBuilder<Animals_Details>& b) {
  b.field("ref_animal_name", &Animals_Details::ref_animal_name)
      .field("ref_animal_sprite", &Animals_Details::ref_animal_sprite)
      .field("ref_animal_image", &Animals_Details::ref_animal_image);
}

void Animal_Selection_Handler::used_text_keys(std::vector<std::string>& out) const {
  for (int n = 1; n <= 11; ++n) out.push_back(Text_Handler::key_of(Text_Handler::animal_name(n)));
}

// Without a saved count one level is open, so a new player can go on with entry 0.
int Animal_Selection_Handler::open_levels() const { return sc::prefs::get_int(mission_levels_key(1), 1); }

void Animal_Selection_Handler::on_enable() {
  Basic_Level_Settings();
  menu_show(Next_Btn, true);
  if (!ref_Animals_Details.empty()) {
    if (sc::Label* l = animal_name.get()) l->set_text(ref_Animals_Details[0].ref_animal_name);
    if (sc::Image* i = animal_Image.get()) i->sprite = ref_Animals_Details[0].ref_animal_sprite;
  }
  // Going through a pick also makes pre_level_Cliked equal to current_level_Cliked: after picks 2
  // and 4 they are 2 and 4, and after the next showing both are 4.
  Click_Animal(current_level_Cliked);
}

// Open levels white, closed ones black; the picked entry then turns grey (click_Effect draws
// both steps).
void Animal_Selection_Handler::Basic_Level_Settings() { click_Effect(); }

void Animal_Selection_Handler::Click_Animal(int animal_no) {
  if (animal_no < 0 || animal_no >= static_cast<int>(ref_Animals_Details.size())) return;
  if (sc::Image* i = animal_Image.get()) i->sprite = ref_Animals_Details[animal_no].ref_animal_sprite;
  // A closed animal can still be picked and looked at; only Next is withheld.
  Check_Lock(animal_no);
  check_Animal_Name(animal_no + 1);
  // The old pick has to be saved before it is overwritten, and click_Effect comes last because it
  // reads the new one.
  pre_level_Cliked = current_level_Cliked;
  current_level_Cliked = animal_no;
  click_Effect();
}

// levelno counts from 0 and open_levels is a count: with 3 open, entries 0 to 2 show Next and
// entry 3 hides it.
void Animal_Selection_Handler::Check_Lock(int levelno) { menu_show(Next_Btn, levelno < open_levels()); }

void Animal_Selection_Handler::check_Animal_Name(int index) {
  sc::Label* l = animal_name.get();
  if (!l) return;
  const Text_Handler::Text_Name name = Text_Handler::animal_name(index);
  if (Text_Handler* t = l->object()->get_component<Text_Handler>()) {
    t->txt_Name = name;
    t->Update_language_Theme_Meta();
  } else {
    set_themed(*l, Text_Handler::key_of(name));  // a name label left without its handler
  }
}

// Grey goes on last and covers either colour: with 3 of 11 open and entry 4 picked, 0 to 2 are
// white, 3 to 10 black, and 4 ends grey.
void Animal_Selection_Handler::click_Effect() {
  const int k = open_levels();
  const int n = static_cast<int>(ref_Animals_Details.size());
  for (int i = 0; i < n; ++i)
    if (sc::Image* img = ref_Animals_Details[i].ref_animal_image.get())
      img->color = i < k ? sc::Color{1, 1, 1, 1} : sc::Color{0, 0, 0, 1};
  if (current_level_Cliked >= 0 && current_level_Cliked < n)
    if (sc::Image* img = ref_Animals_Details[current_level_Cliked].ref_animal_image.get())
      img->color = sc::Color{0.5f, 0.5f, 0.5f, 1};
}

void Animal_Selection_Handler::Next_Clicked() { start_button_routine(*this, next_click()); }

sc::Routine Animal_Selection_Handler::next_click() {
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  // The pick is read after the wait, so one changed within that 0.1 s is the one used. Mode and
  // level are set before the store screen opens.
  Game_Controller* gc = Game_Controller::Instance();
  gc->is_Hunt = true;
  gc->selected_Level = current_level_Cliked + 1;  // the hunt has a level per animal, from 1
  if (UIScreens* ui = gc->ref_UIScreens.get()) ui->setScreen(kStoreScreen);
}

}  // namespace game
