#pragma once
// The level screen's replay list: the best run and the last runs of the chosen level, each with
// its date and how it ended. Picking one loads the level's scene to watch it in the replay
// viewer; a file that cannot be played says why and stays where it is. Coming back from watching,
// the menus open on the level screen with the list shown again.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/level/run_replays.h"

namespace game {

class Replay_List : public sc::Component {
 public:
  sc::Ref<sc::Object> dialog;
  sc::Ref<sc::Label> heading;
  std::vector<sc::Ref<sc::Button>> rows;  // as many as the best and the kept runs
  sc::Ref<sc::Label> message;             // says there are no replays yet

  // The level screen's button: after the click and 0.1 s, Open().
  void Show();
  // Shows the chosen level's replays.
  void Open();
  // A row of the list, counted from the top.
  void Pick(int row);
  void Close();

  // What the list holds now, best first.
  const std::vector<Saved_Replay>& entries() const { return entries_; }

  void start() override;

 private:
  void fill();
  sc::Routine open_click();
  sc::Routine pick_click(int row);
  std::vector<Saved_Replay> entries_;
  int mission_ = 1, level_ = 1;
};

// The text a row shows for a saved replay (the key and its arguments).
std::pair<std::string, std::vector<std::string>> replay_row_text(const Saved_Replay& r);

void register_replay_list();

}  // namespace game
