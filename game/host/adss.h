#pragma once
// The bridge to the host application: adverts, rewarded videos, exit, and the two reward
// callbacks the host sends back to the object "ADSS".
#include <functional>
#include <string>

#include "engine/core/object.h"

namespace game {

class ADSS : public sc::Component {
 public:
  // The bridge every caller uses; a later one overwrites it.
  static inline sc::Ref<ADSS> Instance;

  // What the menus redraw after a reward. Installed by the menus once their screen manager
  // exists; each tests its own screen manager for life, so a reward with no menu up only saves.
  struct MenuHooks {
    std::function<void()> update_top_bar;          // the top bar shows the new gold
    std::function<void()> level_screen_unlocked;   // hides the video-unlock button, redraws locks
  };
  static MenuHooks& menu_hooks();

  void awake() override;

  void ShowAD_Button();
  void ShowAD_AddCoin();
  void ShowAD_UnLockLevel();
  void GameExit();
  // Coin reward: "Gold" + 500, then the top bar is refreshed.
  void CallBack_AddCoin(std::string value);
  // Level reward: every level open, then the level screen is refreshed.
  void CallBack_UnLockLevel(std::string value);
  void DebugName(std::string) {}
  void EditorCallBack(std::function<void()>) {}

 private:
  // A failed request is ignored: the game goes on as if the host had shown nothing.
  void ShowAD(const std::string& ADName);
};

// Has no effect.
class ChartCall : public sc::Component {
 public:
  void Call() {}
  void CallRequest() {}
};

void register_adss();

}  // namespace game
