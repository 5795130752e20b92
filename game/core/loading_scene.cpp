/*
 * Holds the loading screen for a short delay, then picks one scene and loads it while the display
 * follows the load's progress. The start step only schedules the load; the delayed step stores the
 * load handle and sets the flag that the per-frame update waits for. From then on the update polls
 * the handle and copies its progress to the bar and the text.
 */
#include "game/core/loading_scene.h"

#include <cmath>

#include "game/core/game_controller.h"
#include "game/locale/themed_text.h"

namespace game {

void loadingScene::start() {
  invoke([this] { startnextScene(); }, 2.f, "startnextScene");
  // Index 1 is read below, so the list needs at least two entries; with fewer, the picture stays
  // as it is.
  if (ref_selectSceneType == mainUI && Bg_Sprites.size() > 1)
    if (sc::Image* bg = BG_Image.get()) bg->sprite = Bg_Sprites[1];
}

std::string loadingScene::chosen_scene() const {
  if (isGamePlay) return next_Scene;
  Game_Controller* gc = Game_Controller::Instance();
  if (gc->is_Hunt && !hunt_Scene.empty()) return hunt_Scene;
  // A mission without an entry is a scene data error; it loads nothing (and says so).
  size_t i = static_cast<size_t>(gc->selected_Mission - 1);
  // Mission 3 gives index 2. Mission 0 gives -1, which the cast turns into a huge unsigned value,
  // so this one range test covers both ends.
  return i < ref_sceneList.size() ? ref_sceneList[i] : std::string();
}

void loadingScene::startnextScene() {
  ref_Loading_Sync = sc::world().load_scene_async(chosen_scene());
  canLoad = true;
}

std::string loadingScene::progress_text(float progress) {
  // nearbyint under the default rounding mode sends a half to the even neighbour.
  return std::to_string(static_cast<long>(std::nearbyint(static_cast<double>(progress) * 100.0))) + " %";
}

void loadingScene::update() {
  if (!canLoad || !ref_Loading_Sync) return;
  float p = ref_Loading_Sync->progress();
  if (sc::Object* o = ref_Image.get())
    if (sc::Image* img = o->get_component<sc::Image>()) img->set_fill_amount(p);
  if (sc::Label* text = ref_loadingBarText.get()) set_themed_value(*text, progress_text(p));
}

void register_loading_scene() {
  using L = loadingScene;
  sc::register_component<L>("loadingScene", [](sc::TypeBuilder<L>& b) {
    b.field("ref_Loadig_Bar", &L::ref_Loadig_Bar)
        .field("canLoad", &L::canLoad)
        .field("isGamePlay", &L::isGamePlay)
        .field("next_Scene", &L::next_Scene)
        .field("ref_sceneList", &L::ref_sceneList)
        .field("hunt_Scene", &L::hunt_Scene)
        .field("ref_Image", &L::ref_Image)
        .field("ref_loadingBarText", &L::ref_loadingBarText)
        .field("ref_selectSceneType", &L::ref_selectSceneType)
        .field("BG_Image", &L::BG_Image)
        .field("Bg_Sprites", &L::Bg_Sprites)
        .method("startnextScene", &L::startnextScene);
  });
}

}  // namespace game
