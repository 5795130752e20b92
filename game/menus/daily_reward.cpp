/*
 * Runs a repeating list of daily bonuses against the device clock, with its progress kept in two
 * preferences. start loads the saved end time, and update compares it with the clock each frame to
 * switch between the claim button and the countdown. StartCounter makes the claim: it saves a new
 * end time, moves the saved day on, redraws the day buttons and credits the day held in
 * button_Clicked_Id. The order matters, because the saved day has already advanced when the bonus
 * is credited. The codec at the top reads bonus kinds from scene data.
 */
#include "game/menus/daily_reward.h"

#include "engine/core/services.h"
#include "engine/store/prefs.h"
#include "game/core/game_controller.h"
#include "game/locale/themed_text.h"
#include "game/menus/menu_common.h"
#include "game/menus/store_inventory.h"

namespace sc {
bool FieldCodec<game::Daily_Reward::item_Type>::read(game::Daily_Reward::item_Type& out, const json::Value& v,
                                                      LoadContext& ctx) {
  using R = game::Daily_Reward;
  if (v.is_number()) {
    // The range is tested before the cast, so no value outside the enum gets in: 4 reads as
    // Medikit, 8 is an error.
    if (!v.integral || v.number < static_cast<int>(R::None) || v.number > static_cast<int>(R::AirStrikes))
      return ctx.error(v.line, "expected a bonus kind from 0 (None) to 7 (AirStrikes)");
    out = static_cast<R::item_Type>(static_cast<int>(v.number));
    return true;
  }
  if (v.is_string()) {
    // Names are compared exactly, so "coins" is rejected. Going through item_name keeps the
    // accepted spellings the same as those the credit step matches.
    for (int i = R::None; i <= R::AirStrikes; ++i)
      if (v.text == R::item_name(static_cast<R::item_Type>(i))) {
        out = static_cast<R::item_Type>(i);
        return true;
      }
    return ctx.error(v.line, "unknown bonus kind \"" + v.text + "\"");
  }
  return ctx.error(v.line, std::string("expected a bonus kind, found ") + v.kind_name());
}
}  // namespace sc

namespace game {

namespace {
// Progress is saved under these two keys, so renaming one makes existing players lose their end
// time or their day.
constexpr const char* kFutureDate = "FutureDate";
constexpr const char* kCurrentItem = "CurrentItem";

sc::DateTime now() {
  // A clock set in the services takes precedence; otherwise a default device clock is used.
  if (sc::DeviceClock* c = sc::services().clock) return c->now();
  return sc::DeviceClock().now();
}

// A label or image "enabled" is its own object shown: each sits alone on its object.
template <class T>
void show(const sc::Ref<T>& c, bool shown) {
  if (T* t = c.get()) t->object()->set_active(shown);
}
}  // namespace

void Daily_Reward::Get_Daily_Bonus::describe(sc::RecordBuilder<Get_Daily_Bonus>& b) {
  b.field("selected_Item", &Get_Daily_Bonus::selected_Item)
      .field("bonus_Quantity", &Get_Daily_Bonus::bonus_Quantity)
      .field("bonus_Button", &Get_Daily_Bonus::bonus_Button)
      .field("bonus_day_string", &Get_Daily_Bonus::bonus_day_string)
      .field("bonus_day_Text", &Get_Daily_Bonus::bonus_day_Text)
      .field("noraml_Sprite", &Get_Daily_Bonus::noraml_Sprite)
      .field("claim_Sprite", &Get_Daily_Bonus::claim_Sprite)
      .field("reward_Sprite", &Get_Daily_Bonus::reward_Sprite);
}

const char* Daily_Reward::item_name(item_Type t) {
  // The order must follow the enum values 0 to 7, because the kind is used directly as the index.
  static const char* names[] = {"None", "Coins", "Cash", "Gems", "Medikit", "Armors", "Missiles", "AirStrikes"};
  return t >= None && t <= AirStrikes ? names[t] : "None";
}

sc::DateTime Daily_Reward::read_date(const std::string& text) {
  return sc::parse_datetime_iso(text).value_or(kEarliest);
}

std::string Daily_Reward::countdown_text(int64_t seconds) {
  // For 90061 seconds, 25 hours reduce to 1, 1501 minutes to 1 and the seconds to 1, giving
  // "1:1:1" with the whole day dropped.
  const int64_t h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
  return std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s);
}

// ------------------------------------------------------------------ the frame

void Daily_Reward::start() {
  // A claim credits the day it was made on. Only that day's button can be pressed, so it is the
  // pressed day as soon as the player presses one; before any press it is the same day.
  button_Clicked_Id = Get_Reward_Item();
  isRewardedDialougeActive = true;
  menu_show(Reward_Dialouge, false);
  show(Reward_Image, false);
  stringFutureDate = sc::prefs::get_string(kFutureDate, "");
  TempFutureDate = read_date(stringFutureDate);
  CurrentDate = now();
  FutureDate = TempFutureDate;
  CheckDailyBonus();
}

void Daily_Reward::update() {
  CurrentDate = now();
  const int64_t remaining = sc::seconds_between(CurrentDate, FutureDate);
  // The clock must be strictly past the end time; at the very second it is reached the countdown
  // still stands at 0:0:0.
  if (CurrentDate > FutureDate) {
    canClaimReward = true;
    show(claim_reward_text, true);
    show(remaining_Time, false);
    show(timer_text, false);
    if (sc::Object* b = Daily_Reward_Button.get()) {
      b->set_active(true);
      if (auto* button = b->get_component<sc::Button>()) button->interactable = true;
    }
    // Returns early because the last line of the method hides the claim button.
    return;
  }
  if (isRewardedDialougeActive) {
    show(claim_reward_text, false);
    show(remaining_Time, true);
    show(timer_text, true);
    if (sc::Label* t = timer_text.get()) set_themed_value(*t, countdown_text(remaining));
    canClaimReward = false;
  }
  menu_show(Daily_Reward_Button, false);
}

// ------------------------------------------------------------------ claiming

void Daily_Reward::StartCounter(int hours) {
  menu_click_sound();
  // An early press changes neither the end time nor the day; it only opens the reward dialog with
  // its failure texts.
  if (!canClaimReward) {
    isrewardClaimed = false;
    RewardHandler();
    return;
  }
  // Clearing the saved end time is what lets SetDate store the new one, as it writes only when
  // none is present.
  sc::prefs::set_string(kFutureDate, "");
  // The new end time, built and split as components through their decimal text.
  i_Years = i_Months = i_Days = i_Hours = i_Minutes = 0;
  // Holds the whole wait for now, 86400 for 24 hours, and is overwritten below with the seconds
  // part of the end time.
  i_Seconds = hours * 3600;
  sc::DateTime end = now().plus_seconds(i_Seconds);
  s_Years = std::to_string(end.year);
  s_Months = std::to_string(end.month);
  s_Days = std::to_string(end.day);
  s_Hours = std::to_string(end.hour);
  s_Minutes = std::to_string(end.minute);
  s_Seconds = std::to_string(end.second);
  i_Years = std::stoi(s_Years);
  i_Months = std::stoi(s_Months);
  i_Days = std::stoi(s_Days);
  i_Hours = std::stoi(s_Hours);
  i_Minutes = std::stoi(s_Minutes);
  i_Seconds = std::stoi(s_Seconds);
  SetDate();
  // Moves the saved day on, so it has to run before CheckDailyBonus, which enables the button of
  // whichever day is then current.
  HandlingTheBonuses();
  CheckDailyBonus();
  if (button_Clicked_Id < 0 || button_Clicked_Id >= days()) return;
  // "CurrentItem" already names the next day at this point, so the claimed day is taken from
  // button_Clicked_Id.
  const Get_Daily_Bonus& claimed = ref_Get_Daily_Bonus[button_Clicked_Id];
  // The refresh above leaves the picture of the last day's bonus as it was (the wrap to day 0
  // claims nothing in it): the dialog shows what was claimed.
  if (sc::Image* r = Reward_Image.get()) r->sprite = claimed.reward_Sprite;
  // Must come before button_Clicked_Id moves on, because addInventory takes the quantity from that
  // day and uses the name only to choose what to credit.
  addInventory(item_name(claimed.selected_Item));
  button_Clicked_Id = Get_Reward_Item();  // the next claim is the next day's
}

void Daily_Reward::addInventory(const std::string& ItemName) {
  if (button_Clicked_Id < 0 || button_Clicked_Id >= days()) return;
  const int q = ref_Get_Daily_Bonus[button_Clicked_Id].bonus_Quantity;
  Store_Inventroy* store = Game_Controller::Instance()->ref_Store_Inventory.get();
  if (!store) return;
  if (ItemName == "Coins") store->Set_Total_Gold(q);
  else if (ItemName == "Cash") store->Set_Total_Gems(q);
  else if (ItemName == "Medikit") store->Set_Madikit(q);
}

// Stores the end time only when none is saved, then reads it back, so FutureDate is the same value
// that the next start will load.
void Daily_Reward::SetDate() {
  if (sc::prefs::get_string(kFutureDate, "").empty()) {
    FutureDate = sc::DateTime{i_Years, i_Months, i_Days, i_Hours, i_Minutes, i_Seconds};
    sc::prefs::set_string(kFutureDate, sc::format_datetime_iso(FutureDate));
  }
  stringFutureDate = sc::prefs::get_string(kFutureDate, "");
  TempFutureDate = read_date(stringFutureDate);
  FutureDate = TempFutureDate;
}

void Daily_Reward::HandlingTheBonuses() {
  // Set_Reward_Item adds a step, so the wrap is a negative one: with seven days, day 6 plus (1 -
  // 7) gives 0.
  if (Get_Reward_Item() == days() - 1) Set_Reward_Item(1 - days());  // the last day wraps to day 0
  else Set_Reward_Item(1);
  // Set before the call, since RewardHandler picks the success or failure texts by it.
  isrewardClaimed = true;
  RewardHandler();
}

void Daily_Reward::RewardHandler() {
  menu_show(Reward_Dialouge, true);
  show(Reward_Image, isrewardClaimed);
  show(Congrats_Reward_Text_Heading, isrewardClaimed);
  show(Congrats_Reward_Text_Description, isrewardClaimed);
  show(Failed_Reward_Text_Heading, !isrewardClaimed);
  show(Failed_Reward_Text_Description, !isrewardClaimed);
  // Only a successful claim pauses the countdown labels; after an early press they keep running
  // behind the dialog.
  if (isrewardClaimed) isRewardedDialougeActive = false;
}

void Daily_Reward::CheckDailyBonus() {
  const int c = Get_Reward_Item();
  for (int i = 0; i < days(); ++i) {
    Get_Daily_Bonus& day = ref_Get_Daily_Bonus[i];
    // Only the current day's button can be pressed, which keeps the pressed day and the saved day
    // the same until a claim.
    if (sc::Button* b = day.bonus_Button.get()) b->interactable = i == c;
    if (sc::Label* t = day.bonus_day_Text.get()) set_themed_value(*t, day.bonus_day_string);
  }
  changeSprite();
}

void Daily_Reward::changeSprite() {
  const int c = Get_Reward_Item();
  for (int i = 0; i < days(); ++i) {
    Get_Daily_Bonus& day = ref_Get_Daily_Bonus[i];
    sc::Button* b = day.bonus_Button.get();
    sc::Image* img = b ? b->object()->get_component<sc::Image>() : nullptr;
    // With the saved day at 3, days 0 to 2 get the claimed picture and the rest the normal one. At
    // day 0 the whole list is back to normal.
    if (i < c) {
      if (img) img->sprite = day.claim_Sprite;
      // So after the loop the reward picture is that of the day just claimed.
      if (sc::Image* r = Reward_Image.get()) r->sprite = day.reward_Sprite;
    } else if (img) {
      img->sprite = day.noraml_Sprite;
    }
  }
}

int Daily_Reward::Get_Reward_Item() { return sc::prefs::get_int(kCurrentItem, 0); }

void Daily_Reward::Set_Reward_Item(int value) { sc::prefs::set_int(kCurrentItem, Get_Reward_Item() + value); }

// ------------------------------------------------------------------ the dialog buttons

void Daily_Reward::ButtonClicked(std::string name) { start_button_routine(*this, click(std::move(name))); }

// The name is taken by value because the routine goes on after the wait, when the caller's string
// may be gone.
sc::Routine Daily_Reward::click(std::string name) {
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  if (name == "Back") {
    menu_show(Daily_Bonus_Dialouge, false);
  } else if (name == "OK") {
    menu_show(Reward_Dialouge, false);
    // Lets update draw the countdown again, which a successful claim had stopped.
    isRewardedDialougeActive = true;
  }
}

}  // namespace game
