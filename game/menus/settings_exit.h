#pragma once
// The main menu's two small dialogs: settings (sound and music switches shown as on or off
// pictures, the steering-sensitivity slider kept in step with the saved value) and exit (leave or
// stay, and a row of promoted games that open their links).
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace game {

class Setting_Screen : public sc::Component {
 public:
  sc::Ref<sc::Object> Sound_btn;  // its image shows the switch
  sc::Ref<sc::Object> Music_btn;
  std::string OnSprite;
  std::string OffSprite;
  sc::Ref<sc::Slider> sensitivity_Slider;  // its range is scene data
  bool enable = false;                     // unused

  // Each showing: the slider shows the saved sensitivity.
  void on_enable() override;
  void start() override;

  // Both switch pictures from the saved switches.
  void ChangeSprite();
  // Saves the slider's value; its value-changed event calls this.
  void Set_Sensitivity();
  // "OK", "Sound" or "Music" after the click and 0.1 s; other names only click.
  void ButtonClicked(std::string name);

 private:
  sc::Routine click(std::string name);
};

class Exit_Screen : public sc::Component {
 public:
  // One promoted game; its position in the list is its identifier.
  struct Ref_HotGames_Meta {
    std::string item_Name;  // also names its link in the settings: promoted_games.<item_Name>
    int iD = 0;             // unused
    std::string game_Sprite;
    sc::Ref<sc::Image> game_Image;
    std::string game_Link;  // used when the settings name no link for the game
    static void describe(sc::RecordBuilder<Ref_HotGames_Meta>& b);
  };

  std::vector<Ref_HotGames_Meta> ref_Hot_Games;

  void on_enable() override { Set_Images(); }

  // Every game's icon onto its image, in order.
  void Set_Images();
  // A promoted game by position: after the click and 0.1 s its link opens in the browser.
  void ButtonClicked(int Id);
  // "YES" quits the game, "NO" closes the dialog, after the click and 0.1 s.
  void BaiscButton(std::string name);

  // The link of the game at that position: the setting promoted_games.<item_Name>, else its
  // game_Link; empty outside the list.
  std::string link_of(int Id) const;

 private:
  sc::Routine game_click(int Id);
  sc::Routine answer(std::string name);
};

}  // namespace game
