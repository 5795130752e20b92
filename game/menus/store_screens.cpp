/*
 * Runs the store screen: Store_ScreenUI switches the tabs and shows the purchase dialog, while
 * Store_Selection_Handler previews weapons and medikit packs and handles the Buy button. Tab and
 * item presses sound a click and act 0.1 s later, passing the current tab and the item to
 * Store_Inventroy, which reports back through the open_purchase_dialog hook installed on each
 * showing. Weapons bought with the Buy button are instead paid for and recorded here, with popups
 * of their own. The selected weapon and pack live in temp_weapon_no and temp_medikit_no until Buy
 * reads them.
 */
#include "game/menus/store_screens.h"

#include "engine/store/prefs.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/locale/themed_text.h"
#include "game/menus/menu_common.h"
#include "game/menus/store_inventory.h"
#include "game/menus/top_bar.h"
#include "game/menus/ui_screens.h"

namespace game {

namespace {
// Serves as the tab's index and, through item_click, as the type index in the catalogue, so it
// must stay equal to Store_Inventroy's kWeapons.
constexpr int kWeaponsType = 1;
// Tints of the item pictures: white for an owned weapon or an unselected pack, black for a weapon
// not yet owned, grey for the selection.
const sc::Color kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};

void tint(const sc::Ref<sc::Image>& img, sc::Color c) {
  if (sc::Image* i = img.get()) i->color = c;
}

void pressable(const sc::Ref<sc::Object>& obj, bool on) {
  if (sc::Object* o = obj.get())
    if (auto* b = o->get_component<sc::Button>()) b->interactable = on;
}
}  // namespace

// ------------------------------------------------------------------ Store_ScreenUI

void Store_ScreenUI::on_enable() {
  menu_show(LoadingScreen, false);
  menu_show(congrats_Dialouge_Btns, false);
  menu_show(not_Enough_Cash_Dialouge_Btns, false);
  Game_Controller::Instance()->ref_Store_ScreenUI = this;
  // The hook outlives this showing, so it captures nothing and looks the store up at each call;
  // without a store screen it does nothing.
  Store_Inventroy::open_purchase_dialog = [](bool status) {
    if (Store_ScreenUI* store = Game_Controller::Instance()->ref_Store_ScreenUI.get()) store->popUP_Status(status);
  };
  // Always back on the weapons. Every other tab is put down too, not only tab 0: the tab left up
  // on the last visit would otherwise stay unpressable with its panel over the weapons.
  for (int i = 0; i < static_cast<int>(ref_Btns.size()); ++i)
    if (i != kWeaponsType) show_tab(i, false);
  // Set directly rather than through tab_click, so opening the screen makes no click and has no
  // delay.
  currentpannel = kWeaponsType;
  previouspannel = 0;
  show_tab(kWeaponsType, true);
}

void Store_ScreenUI::on_disable() {
  // An object about to be destroyed is left alone; only one that is merely being hidden tidies up
  // its dialog.
  if (object()->pending_destroy()) return;
  // Leaving with the dialog open must also clear Constants::isDialougeScreen, or the top bar would
  // go on ignoring its buttons.
  if (menu_shown(IsPurchaseSuccessDialouge)) popUP_Status(false);
}

void Store_ScreenUI::start() { menu_show(videoBtn, false); }

void Store_ScreenUI::show_tab(int p, bool up) {
  // The tab that is up cannot be pressed again. Buttons and panels are checked separately, so
  // lists of different lengths do no harm.
  if (p >= 0 && p < static_cast<int>(ref_Btns.size())) pressable(ref_Btns[p], !up);
  if (p >= 0 && p < static_cast<int>(ref_Pannles.size())) menu_show(ref_Pannles[p], up);
}

void Store_ScreenUI::ButtonClicked(int ItemIndex) { start_button_routine(*this, tab_click(ItemIndex)); }

sc::Routine Store_ScreenUI::tab_click(int p) {
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  previouspannel = currentpannel;
  currentpannel = p;
  // Down first, then up: if p is already the current tab, it still ends up shown.
  show_tab(previouspannel, false);
  show_tab(p, true);
}

void Store_ScreenUI::SubItemClicked(int Index) { start_button_routine(*this, item_click(Index)); }

sc::Routine Store_ScreenUI::item_click(int c) {
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  // The tab is read after the wait, so the item is bought from the tab that is up at that moment,
  // not the one at the press.
  if (Store_Inventroy* store = Game_Controller::Instance()->ref_Store_Inventory.get()) store->ItemClicked(currentpannel, c);
}

void Store_ScreenUI::BasicButtonClicked(std::string name) { start_button_routine(*this, basic_click(std::move(name))); }

sc::Routine Store_ScreenUI::basic_click(std::string name) {
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  if (name == "Cancel") {
    popUP_Status(false);
    // A purchase may have changed what is owned, so the weapon pictures and buttons are redrawn
    // once the dialog closes.
    if (auto* preview = object()->get_component<Store_Selection_Handler>(); preview && preview->isweaponactive)
      preview->Basic_Store_Settings();
  } else if (name == "Video") {
    menu_show(Video_Dialouge, true);
  }
}

void Store_ScreenUI::popUP_Status(bool status) {
  // Exactly one of the two button groups is switched on, by the outcome of the latest purchase;
  // status only decides whether the dialog around them shows.
  menu_show(congrats_Dialouge_Btns, Constants::isValidPurchase);
  menu_show(not_Enough_Cash_Dialouge_Btns, !Constants::isValidPurchase);
  menu_show(IsPurchaseSuccessDialouge, status);
  Constants::isDialougeScreen = status;  // the top bar ignores its buttons meanwhile
}

void Store_ScreenUI::continueBtn() {
  menu_click_sound();
  Game_Controller* gc = Game_Controller::Instance();
  UIScreens* ui = gc->ref_UIScreens.get();
  // Without the screen manager there is nowhere to go, and the press only clicks.
  if (!ui) return;
  ui->enter_garage();
  if (TopBarUI* bar = gc->ref_TopBarUI.get()) bar->car_screen_drawing();
  ui->setScreen(kCarScreen);
}

// ------------------------------------------------------------------ Store_Selection_Handler

using Sel = Store_Selection_Handler;

void Sel::weapons_Details::describe(sc::RecordBuilder<weapons_Details>& b) {
  b.field("ref_weapon_name", &weapons_Details::ref_weapon_name)
      .field("ref_weapon_id", &weapons_Details::ref_weapon_id)
      .field("ref_price", &weapons_Details::ref_price)
      .field("ref_weapon_sprite", &weapons_Details::ref_weapon_sprite)
      .field("ref_weapon_image", &weapons_Details::ref_weapon_image);
}

void Sel::Medikit_Details::describe(sc::RecordBuilder<Medikit_Details>& b) {
  b.field("ref_medikit_name", &Medikit_Details::ref_medikit_name)
      .field("ref_medikit_id", &Medikit_Details::ref_medikit_id)
      .field("ref_medikit_price", &Medikit_Details::ref_medikit_price)
      .field("ref_medikit_sprite", &Medikit_Details::ref_medikit_sprite)
      .field("ref_medikit_image", &Medikit_Details::ref_medikit_image);
}

// The store linked in the scene comes first; the controller's one is the fallback, and the result
// may be null.
Store_Inventroy* Sel::inventory() const {
  if (Store_Inventroy* s = ref_store_Setting.get()) return s;
  return Game_Controller::Instance()->ref_Store_Inventory.get();
}

bool Sel::weapon_owned(int i) const {
  Store_Inventroy* store = inventory();
  const Store_Inventroy::Inventory_subTypes* item = store ? store->weapon(i) : nullptr;
  // Reads the item's own key, not the numbered weapon key, so a sale that wrote only the numbered
  // key would still look unowned here. A weapon outside the catalogue counts as not owned.
  return item && sc::prefs::get_int(item->inventory_Sub_name, 0) == 1;
}

int Sel::catalogue_price(int i) const {
  Store_Inventroy* store = inventory();
  const Store_Inventroy::Inventory_subTypes* item = store ? store->weapon(i) : nullptr;
  return item ? item->price : 0;
}

void Sel::preview(const std::string& name, const std::string& sprite) {
  if (sc::Label* l = Object_name.get()) set_themed_name(*l, name);
  // Every preview picture is drawn at the size of the preview frame, so showing it in the frame
  // is showing it at its own size.
  if (sc::Image* i = Object_Image.get()) i->sprite = sprite;
}

// Appends to the list without clearing it, and takes only names that are text keys; names without
// the prefix are skipped.
void Sel::used_text_keys(std::vector<std::string>& out) const {
  for (const weapons_Details& w : ref_weapons_Details)
    if (w.ref_weapon_name.starts_with("key_")) out.push_back(w.ref_weapon_name);
  for (const Medikit_Details& m : ref_Medikit_Details)
    if (m.ref_medikit_name.starts_with("key_")) out.push_back(m.ref_medikit_name);
}

void Sel::start() {
  menu_show(ref_buy_Popup, false);
  menu_show(ref_fail_buy_Popup, false);
  menu_show(ref_comp_buy_Popup, false);
  // Counted from 1, as in Click_weapon: 2 stands for weapon 1, the one that on_enable selects.
  Game_Controller::Instance()->active_weapon_no = 2;
}

void Sel::on_enable() {
  // Must come before Clicks_Handler, whose redraw reads the selected weapon to set the buttons and
  // the highlight.
  temp_weapon_no = 1;
  Clicks_Handler("Weapon");
  click_Weapon_Effect();
}

void Sel::Clicks_Handler(std::string Btn_name) {
  if (Btn_name == "Weapon") {
    isweaponactive = true;
    Basic_Store_Settings();
    // Set after the redraw, which may have hidden the button. Weapon 1 is previewed here, and the
    // inventory grants it at start, so Continue is offered and Buy hidden.
    menu_show(Continue_Btn, true);
    if (ref_weapons_Details.size() > 1) {
      preview(ref_weapons_Details[1].ref_weapon_name, ref_weapons_Details[1].ref_weapon_sprite);
      tint(ref_weapons_Details[1].ref_weapon_image, kGrey);
    }
    menu_show(Buy_Objects, false);
  } else if (Btn_name == "Medikit") {
    isweaponactive = false;
    menu_show(Buy_Objects, true);
    menu_show(Continue_Btn, false);
    const int n = static_cast<int>(ref_Medikit_Details.size());
    // With no packs the buttons have already changed over, but the preview and price stay as they
    // were.
    if (n == 0) return;
    const Medikit_Details& pack = ref_Medikit_Details[0];
    preview(pack.ref_medikit_name, pack.ref_medikit_sprite);
    if (sc::Label* p = object_price.get()) set_themed_value(*p, std::to_string(pack.ref_medikit_price));
    // Either remembered pack may still be highlighted, so both are whitened before pack 0 turns
    // grey. Indices are checked because no pack may have been chosen yet.
    if (previous_medikit >= 0 && previous_medikit < n) tint(ref_Medikit_Details[previous_medikit].ref_medikit_image, kWhite);
    if (current_medikit >= 0 && current_medikit < n) tint(ref_Medikit_Details[current_medikit].ref_medikit_image, kWhite);
    // Pack 0 is shown, priced and highlighted, so it is also the one Buy buys (the pack picked
    // on an earlier visit to the list would otherwise be bought under pack 0's picture and price).
    previous_medikit = current_medikit;
    current_medikit = 0;
    temp_medikit_no = pack.ref_medikit_id;
    tint(pack.ref_medikit_image, kGrey);
  }
}

void Sel::Click_weapon(int weapon_no) {
  menu_click_sound();
  if (weapon_no < 0 || weapon_no >= static_cast<int>(ref_weapons_Details.size())) return;
  // The controller counts weapons from 1, so a click on list position 2 stores 3.
  Game_Controller::Instance()->active_weapon_no = weapon_no + 1;
  const weapons_Details& w = ref_weapons_Details[weapon_no];
  preview(w.ref_weapon_name, w.ref_weapon_sprite);
  // The id is used later as an index into this list and the catalogue, so each weapon's id has to
  // equal its position.
  temp_weapon_no = w.ref_weapon_id;
  if (weapon_owned(weapon_no)) {
    tint(w.ref_weapon_image, kWhite);
    menu_show(Continue_Btn, true);
    menu_show(Buy_Objects, false);
  } else {
    menu_show(Continue_Btn, false);
    tint(w.ref_weapon_image, kBlack);
    if (sc::Label* p = object_price.get()) set_themed_value(*p, std::to_string(catalogue_price(weapon_no)));
    menu_show(Buy_Objects, true);
  }
  // Comes last so that the grey of the selection replaces the white or black just painted.
  click_Weapon_Effect();
}

void Sel::click_Medikit(int medikitno) {
  menu_click_sound();
  const int n = static_cast<int>(ref_Medikit_Details.size());
  if (medikitno < 0 || medikitno >= n) return;
  const Medikit_Details& pack = ref_Medikit_Details[medikitno];
  preview(pack.ref_medikit_name, pack.ref_medikit_sprite);
  // Buy passes this id to the catalogue as the item's index within the current tab's type.
  temp_medikit_no = pack.ref_medikit_id;
  if (sc::Label* p = object_price.get()) set_themed_value(*p, std::to_string(pack.ref_medikit_price));
  previous_medikit = current_medikit;
  // The old pack is whitened before the new one turns grey, so clicking the same pack twice leaves
  // it highlighted.
  if (previous_medikit >= 0 && previous_medikit < n) tint(ref_Medikit_Details[previous_medikit].ref_medikit_image, kWhite);
  current_medikit = medikitno;
  tint(pack.ref_medikit_image, kGrey);
}

void Sel::Basic_Store_Settings() {
  for (int i = 0; i < static_cast<int>(ref_weapons_Details.size()); ++i) {
    if (weapon_owned(i)) {
      tint(ref_weapons_Details[i].ref_weapon_image, kWhite);
      menu_show(Continue_Btn, true);
    } else {
      menu_show(Continue_Btn, false);
      tint(ref_weapons_Details[i].ref_weapon_image, kBlack);
    }
    // Checked after the weapon's own branch so that it has the last word on the buttons: an owned
    // selection ends with Continue shown and Buy hidden.
    if (weapon_owned(temp_weapon_no)) {
      menu_show(Buy_Objects, false);
      menu_show(Continue_Btn, true);
    }
  }
  // The loop has painted over the selection's grey, so the highlight is put back here.
  click_Weapon_Effect();
  const int n = static_cast<int>(ref_Medikit_Details.size());
  // White goes first, because both indices can name the same pack and the current one must end up
  // grey.
  if (previous_medikit >= 0 && previous_medikit < n) tint(ref_Medikit_Details[previous_medikit].ref_medikit_image, kWhite);
  if (current_medikit >= 0 && current_medikit < n) tint(ref_Medikit_Details[current_medikit].ref_medikit_image, kGrey);
}

void Sel::click_Weapon_Effect() {
  const int n = static_cast<int>(ref_weapons_Details.size());
  for (int i = 1; i < n; ++i) tint(ref_weapons_Details[i].ref_weapon_image, weapon_owned(i) ? kWhite : kBlack);
  // Painted after the loop, since the selected weapon has just received its owned or unowned tint;
  // an index outside the list highlights nothing.
  if (temp_weapon_no >= 0 && temp_weapon_no < n) tint(ref_weapons_Details[temp_weapon_no].ref_weapon_image, kGrey);
}

void Sel::Buy_Click() {
  menu_click_sound();
  Store_ScreenUI* screen = object()->get_component<Store_ScreenUI>();
  // Packs go the way of an item press: the routine runs on the screen component and the inventory
  // does the sale and opens the shared dialog, so the weapon popups below are not used.
  if (!isweaponactive) {
    // Bought from the tab shown: the store's medikit tab is the one up while packs are previewed.
    if (screen) start_button_routine(*screen, screen->item_click(temp_medikit_no));
    return;
  }
  Store_Inventroy* store = Game_Controller::Instance()->ref_Store_Inventory.get();
  if (!store || temp_weapon_no < 0 || temp_weapon_no >= static_cast<int>(ref_weapons_Details.size())) return;
  const int price = ref_weapons_Details[temp_weapon_no].ref_price;
  // The popup opens for both outcomes; the branches below choose which of its two parts is
  // visible.
  menu_show(ref_buy_Popup, true);
  // This check protects the balance, since Consume_Total_Gold makes none. Having exactly the price
  // is enough: 300 gold at a price of 300 leaves 0.
  if (store->Get_Total_Gold() >= price) {
    store->Set_WeaponsList(temp_weapon_no);
    store->Consume_Total_Gold(price);
    // The second ownership key, the one weapon_owned reads; Set_WeaponsList above wrote only the
    // numbered one that UpdateGunStatus uses.
    if (const auto* item = store->weapon(temp_weapon_no)) sc::prefs::set_int(item->inventory_Sub_name, 1);
    store->UpdateGunStatus();
    menu_show(ref_comp_buy_Popup, true);
    menu_show(ref_fail_buy_Popup, false);
  } else {
    menu_show(ref_fail_buy_Popup, true);
    menu_show(ref_comp_buy_Popup, false);
  }
}

}  // namespace game
