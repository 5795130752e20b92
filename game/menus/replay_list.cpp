/*
 * Lists the saved replays of the chosen level and starts the one that is picked. Show and Open
 * note the controller's mission and level, fill() loads the matching entries and writes one per
 * row, and Pick hands the file path to the controller before loading the mission's scene. When the
 * controller's back_to_replays flag is set, start() reopens the list. Row numbers are indices into
 * entries_, so the rows and that vector must stay in the same order.
 */
#include "game/menus/replay_list.h"

#include <cstdio>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/locale/localisation.h"
#include "game/core/game_controller.h"
#include "game/locale/themed_text.h"
#include "game/menus/menu_common.h"
#include "game/menus/selection.h"
#include "game/menus/ui_screens.h"

namespace game {

namespace {

// Takes characters 0 to 9 and 11 to 15, so "YYYY-MM-DDTHH:MM:SS" becomes "YYYY-MM-DD HH:MM". Text
// shorter than 16 characters is returned whole, which keeps substr in range.
std::string short_date(std::string iso) {
  return iso.size() >= 16 ? iso.substr(0, 10) + " " + iso.substr(11, 5) : iso;
}

std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", s);
  return buf;
}

const char* refusal_key(sc::RecordingError e) {
  switch (e) {
    case sc::RecordingError::kForeign: return "key_replay_foreign";
    case sc::RecordingError::kNewer: return "key_replay_newer";
    case sc::RecordingError::kTruncated: return "key_replay_truncated";
    default: return "key_replay_damaged";
  }
}

}  // namespace

std::pair<std::string, std::vector<std::string>> replay_row_text(const Saved_Replay& r) {
  if (!r.recording) return {"key_replay_row_refused", {sc::tr(refusal_key(r.error))}};
  const sc::Recording& rec = *r.recording;
  const std::string date = short_date(rec.get(run_info::kDate));
  const std::string outcome = rec.get(run_info::kOutcome);
  // Tested before the outcome, so the best run gets its own wording, with the time ahead of the
  // date.
  if (r.best) return {"key_replay_row_best", {seconds(rec.get_number(run_info::kFinish)), date}};
  if (outcome == "completed") return {"key_replay_row_completed", {date, seconds(rec.get_number(run_info::kFinish))}};
  if (outcome == "failed") {
    const std::string reason = rec.get(run_info::kReason);
    return {"key_replay_row_failed", {date, sc::tr(reason.empty() ? "key_gfailed" : reason)}};
  }
  return {"key_replay_row_left", {date}};
}

void Replay_List::start() {
  Game_Controller* gc = Game_Controller::Instance();
  if (!gc->back_to_replays) return;
  // Back from watching a replay: the level screen with the watched level chosen, and its list.
  gc->back_to_replays = false;
  // Kept in a local because showing the level screen can run Level_SelectionUI::on_enable, which
  // resets selected_Level to 1. changeSprite may also refuse the level, hence the second
  // assignment before Open() reads it.
  const int level = gc->selected_Level;
  ActionHandler::setUIScreen(kLevelScreen);
  if (Level_SelectionUI* ls = gc->ref_Level_SelectionUI.get()) ls->changeSprite(level);
  gc->selected_Level = level;
  Open();
}

void Replay_List::Show() { start_button_routine(*this, open_click()); }

sc::Routine Replay_List::open_click() {
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  Open();
}

void Replay_List::Open() {
  Game_Controller* gc = Game_Controller::Instance();
  mission_ = gc->selected_Mission;
  level_ = gc->selected_Level;
  fill();
  menu_show(dialog, true);
}

void Replay_List::fill() {
  entries_ = saved_replays(mission_, level_);
  if (sc::Label* h = heading.get()) show_themed(*h, "key_replays_heading", {std::to_string(level_)});
  for (size_t i = 0; i < rows.size(); ++i) {
    sc::Button* b = rows[i].get();
    if (!b) continue;
    // With 5 rows and 2 entries, rows 0 and 1 are shown and rows 2 to 4 hidden; entries beyond the
    // last row are not displayed.
    const bool shown = i < entries_.size();
    if (b->object()->active_self() != shown) b->object()->set_active(shown);
    if (!shown) continue;
    auto [key, args] = replay_row_text(entries_[i]);
    if (sc::Label* l = b->object()->get_component_in_children<sc::Label>(true)) show_themed(*l, key, args);
  }
  if (sc::Label* m = message.get()) {
    if (entries_.empty()) show_themed(*m, "key_replays_none");
    else m->set_text("");
  }
}

void Replay_List::Pick(int row) { start_button_routine(*this, pick_click(row)); }

sc::Routine Replay_List::pick_click(int row) {
  menu_click_sound();
  co_await sc::wait_seconds(0.1f);
  // Checked after the wait, because the list may have been refilled during it and the row may no
  // longer exist.
  if (row < 0 || row >= static_cast<int>(entries_.size())) co_return;
  const Saved_Replay& r = entries_[row];
  // A file that cannot be played is kept as it is; its row says why.
  if (!r.recording) co_return;
  Game_Controller* gc = Game_Controller::Instance();
  const int mission = static_cast<int>(r.recording->get_number(run_info::kMission, mission_));
  // Set before the load so that the new scene can find it, and cleared if the load fails so that a
  // later scene does not start a replay.
  gc->replay_to_watch = r.path;
  gc->selected_Mission = mission;
  gc->selected_Level = static_cast<int>(r.recording->get_number(run_info::kLevel, level_));
  gc->is_Hunt = false;
  if (!sc::world().load_scene("Mission" + std::to_string(mission))) {
    gc->replay_to_watch.clear();
    sc::log::warn("replay: no scene for mission " + std::to_string(mission));
  }
}

void Replay_List::Close() { menu_show(dialog, false); }

void register_replay_list() {
  sc::register_component<Replay_List>("Replay_List", [](sc::TypeBuilder<Replay_List>& b) {
    b.field("dialog", &Replay_List::dialog)
        .field("heading", &Replay_List::heading)
        .field("rows", &Replay_List::rows)
        .field("message", &Replay_List::message)
        .method("Show", &Replay_List::Show)
        .method("Open", &Replay_List::Open)
        .method("Pick", &Replay_List::Pick)
        .method("Close", &Replay_List::Close);
  });
}

}  // namespace game
