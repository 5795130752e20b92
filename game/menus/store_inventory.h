#pragma once
// The wallet and stock: gold, gems, medikits, armour, owned weapons and the store catalogue. Every
// count lives in the saved store; each change raises the currency-changed event.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace game {

class Store_Inventroy : public sc::Component {
 public:
  // One item of a type.
  struct Inventory_subTypes {
    std::string inventory_Sub_name;  // for a weapon also its ownership key
    sc::Ref<sc::Button> ref_obj;
    sc::Ref<sc::Object> equipped_text;
    sc::Ref<sc::Label> ref_quantityText;
    sc::Ref<sc::Label> ref_priceText;
    int price = 0;
    int quantity = 0;
    static void describe(sc::RecordBuilder<Inventory_subTypes>& b);
  };
  // One item type; type 1 is the weapons.
  struct Inventory_Types {
    std::string inventory_name;
    std::string _PlayerPrefesKey;  // stock key of a non-weapon type
    std::vector<Inventory_subTypes> ref_Inventory_Sub_Types;
    static void describe(sc::RecordBuilder<Inventory_Types>& b);
  };

  sc::Ref<sc::Label> ref_Armor_Text;
  sc::Ref<sc::Label> ref_Madikit_Text;
  int Parent_Index = 0;
  static inline sc::Ref<Store_Inventroy> _instance;
  std::vector<Inventory_Types> ref_Inventory_Types;

  // Opens the item store's purchase dialog; the store screen installs it (success or not enough
  // gold comes from Constants::isValidPurchase). Unset: a purchase only changes the counts.
  static inline std::function<void(bool)> open_purchase_dialog;

  void start() override;
  void on_enable() override;

  int Get_Total_Gold();
  // Adds a positive amount.
  void Set_Total_Gold(int GoldValue);
  // Takes a positive amount without checking the balance.
  void Consume_Total_Gold(int GoldValue);
  bool isValidPurchase(int price);
  int Get_Total_Gems();
  void Set_Total_Gems(int GemsValue);
  int Get_Madikit();
  void Set_Madikit(int value);
  // True only when medikits remain after the one taken.
  bool Consume_Madikit();
  int Get_Armor();
  void Set_Armor(int value);
  // Adds any amount to the int under key.
  void Set_Inventory(std::string key, int quantity);

  int Get_Weapon_Status(int i);
  bool Is_Weapons_Already_Purchased(int c_Index);
  void Set_WeaponsList(int c_Index);
  void unlockWeapon(std::string unlockedWeaponString);
  // Owned weapons: button not pressable, marker shown.
  void UpdateGunStatus();

  // Buys item Child_Index of type Parent_Index.
  void ItemClicked(int Parent_Index, int Child_Index);

  // Item i of the weapons type, null outside the catalogue.
  const Inventory_subTypes* weapon(int i) const;

 private:
  void UpdateUI();
  void add_positive(const char* key, int value);
  static constexpr int kWeapons = 1;
};

}  // namespace game
