#pragma once
// The daily bonus: a repeating list of days, each with a bonus (gold, gems or medikits), of which
// the next one can be claimed once the waiting period has run out. The end of the period is saved
// as "FutureDate" (ISO 8601 local time, "YYYY-MM-DDTHH:MM:SS", see sc::format_datetime_iso), the
// next day as "CurrentItem". Time is the device clock.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/services/clock.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace game {

class Daily_Reward : public sc::Component {
 public:
  // Bonus kinds; only Coins (gold), Cash (gems) and Medikit credit anything.
  enum item_Type { None = 0, Coins = 1, Cash = 2, Gems = 3, Medikit = 4, Armors = 5, Missiles = 6, AirStrikes = 7 };

  // One day of the list.
  struct Get_Daily_Bonus {
    item_Type selected_Item = None;
    int bonus_Quantity = 0;
    sc::Ref<sc::Button> bonus_Button;  // carries an image
    std::string bonus_day_string;
    sc::Ref<sc::Label> bonus_day_Text;
    std::string noraml_Sprite;  // not yet claimed in this cycle
    std::string claim_Sprite;   // claimed in this cycle
    std::string reward_Sprite;  // the bonus, for the reward dialog
    static void describe(sc::RecordBuilder<Get_Daily_Bonus>& b);
  };

  sc::Ref<sc::Object> Daily_Reward_Button;  // shown only while a bonus can be claimed
  sc::Ref<sc::Object> Daily_Bonus_Dialouge;
  sc::Ref<sc::Object> Reward_Dialouge;
  sc::Ref<sc::Label> Congrats_Reward_Text_Heading;
  sc::Ref<sc::Label> Congrats_Reward_Text_Description;
  sc::Ref<sc::Label> Failed_Reward_Text_Heading;
  sc::Ref<sc::Label> Failed_Reward_Text_Description;
  sc::Ref<sc::Image> Reward_Image;
  sc::Ref<sc::Label> remaining_Time;
  sc::Ref<sc::Label> claim_reward_text;
  sc::Ref<sc::Label> timer_text;
  sc::DateTime FutureDate;
  sc::DateTime CurrentDate;
  int i_Years = 0, i_Months = 0, i_Days = 0, i_Hours = 0, i_Minutes = 0, i_Seconds = 0;
  std::string s_Years, s_Months, s_Days, s_Hours, s_Minutes, s_Seconds;
  bool canClaimReward = false;
  bool isrewardClaimed = false;
  // While true the countdown is drawn each frame; false while a claim's reward dialog is open.
  bool isRewardedDialougeActive = false;
  int button_Clicked_Id = 0;
  std::vector<Get_Daily_Bonus> ref_Get_Daily_Bonus;
  std::string stringFutureDate;
  sc::DateTime TempFutureDate;

  void start() override;
  void update() override;

  // The claim: early, the reward dialog says so; otherwise the wait of `hours` starts, the next
  // day comes up and the bonus of the pressed day is credited.
  void StartCounter(int hours);
  void ButtonId(int iD) { button_Clicked_Id = iD; }
  // "Back" closes the bonus dialog, "OK" the reward dialog, after the click and 0.1 s.
  void ButtonClicked(std::string name);
  // "CurrentItem", 0 when absent.
  int Get_Reward_Item();
  // Moves "CurrentItem" by `value` (a step, not an index).
  void Set_Reward_Item(int value);
  // The web banner's message; nothing to do here.
  void ref_OpenPoPUP() {}

  // The earliest date: an absent or unreadable end time means a bonus can be claimed at once.
  static constexpr sc::DateTime kEarliest{1, 1, 1, 0, 0, 0};
  // "FutureDate" as saved text, kEarliest when it cannot be read.
  static sc::DateTime read_date(const std::string& text);
  // Hours, minutes and seconds of a remaining time, joined by ":" without leading zeros; whole
  // days are not shown ("23:59:58", "9:5:0").
  static std::string countdown_text(int64_t seconds);
  // The name of a bonus kind ("Coins" ...), as the credit step matches it.
  static const char* item_name(item_Type t);

 private:
  void CheckDailyBonus();
  void changeSprite();
  void HandlingTheBonuses();
  void RewardHandler();
  void SetDate();
  void addInventory(const std::string& ItemName);
  sc::Routine click(std::string name);
  int days() const { return static_cast<int>(ref_Get_Daily_Bonus.size()); }
};

}  // namespace game

namespace sc {
// A bonus kind in scene data: its name ("Coins") or its number.
template <>
struct FieldCodec<game::Daily_Reward::item_Type> {
  static bool read(game::Daily_Reward::item_Type& out, const json::Value& v, LoadContext& ctx);
};
}  // namespace sc
