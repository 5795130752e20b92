/*
 * Keeps the player's gold, gems, medikits, armour and weapons in the saved store and sells
 * catalogue items for gold. Nothing is cached: getters read the saved value, and changes write it
 * back before the labels are refreshed. Weapon ownership is saved under two keys, the numbered one
 * from weapon_key, which this class reads, and the item's inventory_Sub_name, which the store's
 * preview reads, so a sale has to write both. A purchase leaves its outcome in
 * Constants::isValidPurchase and then opens the dialog that shows it.
 */
#include "game/menus/store_inventory.h"

#include "engine/store/prefs.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/locale/themed_text.h"
#include "game/menus/ui_screens.h"

namespace game {

using Inv = Store_Inventroy;

void Inv::Inventory_subTypes::describe(sc::RecordBuilder<Inventory_subTypes>& b) {
  b.field("inventory_Sub_name", &Inventory_subTypes::inventory_Sub_name)
      .field("ref_obj", &Inventory_subTypes::ref_obj)
      .field("equipped_text", &Inventory_subTypes::equipped_text)
      .field("ref_quantityText", &Inventory_subTypes::ref_quantityText)
      .field("ref_priceText", &Inventory_subTypes::ref_priceText)
      .field("price", &Inventory_subTypes::price)
      .field("quantity", &Inventory_subTypes::quantity);
}

void Inv::Inventory_Types::describe(sc::RecordBuilder<Inventory_Types>& b) {
  b.field("inventory_name", &Inventory_Types::inventory_name)
      .field("_PlayerPrefesKey", &Inventory_Types::_PlayerPrefesKey)
      .field("ref_Inventory_Sub_Types", &Inventory_Types::ref_Inventory_Sub_Types);
}

void Inv::UpdateUI() {
  ActionHandler::Update_UI();
  if (sc::Label* t = ref_Madikit_Text.get()) set_themed_value(*t, std::to_string(Get_Madikit()));
}

// Zero and negative amounts change nothing, though the labels are refreshed either way.
void Inv::add_positive(const char* key, int value) {
  if (value > 0) sc::prefs::set_int(key, sc::prefs::get_int(key, 0) + value);
  UpdateUI();
}

void Inv::start() {
  // The saved flag makes the starting medikit a one-time gift; later starts find 1 here and skip
  // it.
  if (sc::prefs::get_int("First_Time", 0) == 0) {
    Set_Madikit(1);
    sc::prefs::set_int("First_Time", 1);
  }
  Game_Controller::Instance()->ref_Store_Inventory = this;
  UpdateUI();
  // Weapons 0 and 1 belong to the player from the beginning. Writing 1 again on later starts
  // changes nothing, and both ownership keys are set where the catalogue has the item.
  for (int i = 0; i < 2; ++i) {
    Set_WeaponsList(i);
    if (static_cast<int>(ref_Inventory_Types.size()) > kWeapons) {
      auto& weapons = ref_Inventory_Types[kWeapons].ref_Inventory_Sub_Types;
      if (i < static_cast<int>(weapons.size())) sc::prefs::set_int(weapons[i].inventory_Sub_name, 1);
    }
    UpdateGunStatus();
  }
}

void Inv::on_enable() { UpdateGunStatus(); }

int Inv::Get_Total_Gold() { return sc::prefs::get_int("Gold", 0); }
void Inv::Set_Total_Gold(int GoldValue) { add_positive("Gold", GoldValue); }
void Inv::Consume_Total_Gold(int GoldValue) {
  // The balance must be checked by the caller: taking 80 from 50 would save -30.
  if (GoldValue > 0) sc::prefs::set_int("Gold", Get_Total_Gold() - GoldValue);
  UpdateUI();
}
bool Inv::isValidPurchase(int price) { return Get_Total_Gold() >= price; }
int Inv::Get_Total_Gems() { return sc::prefs::get_int("Gems", 0); }
void Inv::Set_Total_Gems(int GemsValue) { add_positive("Gems", GemsValue); }
int Inv::Get_Madikit() { return sc::prefs::get_int("Madikit", 0); }
void Inv::Set_Madikit(int value) { add_positive("Madikit", value); }

bool Inv::Consume_Madikit() {
  const int n = Get_Madikit();
  // Going from 3 to 2 returns true; taking the last one saves 0 and returns false, as does a call
  // with none left, so the count never drops below 0.
  if (n - 1 <= 0) {
    sc::prefs::set_int("Madikit", 0);
    return false;
  }
  sc::prefs::set_int("Madikit", n - 1);
  return true;
}

int Inv::Get_Armor() { return sc::prefs::get_int("Armor", 0); }
void Inv::Set_Armor(int value) { add_positive("Armor", value); }

void Inv::Set_Inventory(std::string key, int quantity) {
  // Unlike add_positive this takes the quantity as it is, so a negative one lowers the count.
  sc::prefs::set_int(key, sc::prefs::get_int(key, 0) + quantity);
  UpdateUI();
}

// The number is the weapon's position in the catalogue, so reordering the weapons would hand saved
// ownership to different items.
static std::string weapon_key(int i) { return "Weapon_Sub_Item" + std::to_string(i); }

int Inv::Get_Weapon_Status(int i) { return sc::prefs::get_int(weapon_key(i), 0); }
bool Inv::Is_Weapons_Already_Purchased(int c_Index) { return Get_Weapon_Status(c_Index) != 0; }
void Inv::Set_WeaponsList(int c_Index) { sc::prefs::set_int(weapon_key(c_Index), 1); }
void Inv::unlockWeapon(std::string unlockedWeaponString) { sc::prefs::set_int(unlockedWeaponString, 1); }

void Inv::UpdateGunStatus() {
  // The weapons are type 1, so the catalogue needs at least two types before there is anything to
  // update.
  if (static_cast<int>(ref_Inventory_Types.size()) <= kWeapons) return;
  auto& weapons = ref_Inventory_Types[kWeapons].ref_Inventory_Sub_Types;
  for (int i = 0; i < static_cast<int>(weapons.size()); ++i) {
    const bool owned = Get_Weapon_Status(i) == 1;
    if (sc::Button* b = weapons[i].ref_obj.get()) b->interactable = !owned;
    if (sc::Object* marker = weapons[i].equipped_text.get()) marker->set_active(owned);
  }
}

// The pointer leads into the catalogue's own vector; it must not be kept across a change to that
// list.
const Inv::Inventory_subTypes* Inv::weapon(int i) const {
  if (static_cast<int>(ref_Inventory_Types.size()) <= kWeapons) return nullptr;
  auto& weapons = ref_Inventory_Types[kWeapons].ref_Inventory_Sub_Types;
  return i >= 0 && i < static_cast<int>(weapons.size()) ? &weapons[i] : nullptr;
}

void Inv::ItemClicked(int Parent_Index, int Child_Index) {
  // Both indices are checked before use, and a press outside the catalogue opens no dialog.
  if (Parent_Index < 0 || Parent_Index >= static_cast<int>(ref_Inventory_Types.size())) return;
  Inventory_Types& type = ref_Inventory_Types[Parent_Index];
  if (Child_Index < 0 || Child_Index >= static_cast<int>(type.ref_Inventory_Sub_Types.size())) return;
  const Inventory_subTypes& item = type.ref_Inventory_Sub_Types[Child_Index];
  const int price = item.price;
  const int gold = Get_Total_Gold();
  if (Parent_Index == kWeapons) {
    // Gold equal to the price is enough. With 500 gold and a price of 200, both ownership keys are
    // set and 300 gold remains.
    if (gold >= price && Get_Weapon_Status(Child_Index) == 0) {
      Set_WeaponsList(Child_Index);
      Consume_Total_Gold(price);
      sc::prefs::set_int(item.inventory_Sub_name, 1);
      Constants::isValidPurchase = true;
      UpdateGunStatus();
    } else if (gold >= price) {
      return;  // already owned: the press is ignored
    } else {
      Constants::isValidPurchase = false;
    }
  } else if (gold >= price) {
    Consume_Total_Gold(price);
    // Stock is counted per type, not per item: packs of different sizes add their quantity to the
    // same key.
    Set_Inventory(type._PlayerPrefesKey, item.quantity);
    Constants::isValidPurchase = true;
  } else {
    Constants::isValidPurchase = false;
  }
  // Opened last because the dialog chooses between its two outcomes by reading
  // Constants::isValidPurchase.
  if (open_purchase_dialog) open_purchase_dialog(true);
}

}  // namespace game
