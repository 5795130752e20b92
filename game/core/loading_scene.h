#pragma once
// The loading screen: shown by another screen, it waits 2 seconds of game time, then loads the
// next scene in the background while a bar and a percentage show the progress.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/graphics.h"

namespace game {

class loadingScene : public sc::Component {
 public:
  // Only mainUI changes anything: the background picture.
  enum SceneType { none = 0, home = 1, restart = 2, mainUI = 3 };

  sc::Ref<sc::Object> ref_Loadig_Bar;                // the bar's frame
  std::shared_ptr<sc::SceneLoad> ref_Loading_Sync;   // null until loading starts
  bool canLoad = false;
  bool isGamePlay = false;                           // true: next_Scene; false: the mission's scene
  std::string next_Scene;
  std::vector<std::string> ref_sceneList;            // one scene per mission, mission 1 first
  std::string hunt_Scene;                            // loaded instead while the menus lead to a hunt
  sc::Ref<sc::Object> ref_Image;                     // carries the image filled with the progress
  sc::Ref<sc::Label> ref_loadingBarText;
  SceneType ref_selectSceneType = none;
  sc::Ref<sc::Image> BG_Image;
  std::vector<std::string> Bg_Sprites;

  void start() override;
  void update() override;
  // Picks the scene, starts loading it in the background and lets the display run.
  void startnextScene();

  // The percentage text of a progress from 0 to 1: "12 %" for 0.125 (halves go to even).
  static std::string progress_text(float progress);
  // The scene startnextScene loads.
  std::string chosen_scene() const;
};

void register_loading_scene();

}  // namespace game
