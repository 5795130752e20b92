#pragma once
// The settings dialog's pages beyond sound, music and steering: tabs for the game's own settings
// (with the ghost), accessibility (colour-blind colours, reduced motion, one-thumb driving, text
// size, subtitles) and controls (the keys and gamepad inputs of each driving action, and the
// on-screen controls' layout). Each switch shows its saved state as the on or off picture; every
// button follows the menu convention (the click, 0.1 s, then its effect).
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace game {

class Settings_Pages : public sc::Component {
 public:
  // A switch of a saved setting, off (0) or on (1).
  struct Setting_Switch {
    std::string key;
    int fallback = 0;  // read when nothing is saved
    sc::Ref<sc::Object> button;
    static void describe(sc::RecordBuilder<Setting_Switch>& b);
  };

  std::vector<sc::Ref<sc::Button>> tabs;
  std::vector<sc::Ref<sc::Object>> pages;  // one per tab
  sc::Color tab_color{0.6f, 0.8f, 1, 1};
  sc::Color chosen_tab_color{0.98f, 0.56f, 0.1f, 1};
  std::string OnSprite;
  std::string OffSprite;
  std::vector<Setting_Switch> switches;
  sc::Ref<sc::Label> text_size_text;
  // The controls page: a button per action and slot (two keys, two gamepad inputs), in the
  // order of the input's actions.
  std::vector<sc::Ref<sc::Button>> bind_buttons;
  sc::Ref<sc::Label> bind_hint;
  sc::Ref<sc::Object> touch_layout;  // the on-screen controls' layout screen
  float capture_seconds = 8;          // a wait for a key or button ends after this

  void on_enable() override;
  void update() override;

  void Tab(int index);
  // A switch by its saved key.
  void Toggle(std::string key);
  void Text_Size();
  // Waits for the key or gamepad input to bind to a slot (action * 4 + slot); the same button
  // again stops waiting.
  void Bind(int index);
  void Reset_Controls();
  void Arrange_Touch();

  int page() const { return page_; }
  // The slot waiting for a key or button (-1: none).
  int waiting() const { return capture_; }

 private:
  sc::Routine click(int what, int arg, std::string key);
  void show_page(int index);
  void show_switches();
  void show_bindings();
  void stop_waiting();
  int page_ = 0;
  int capture_ = -1;
  float capture_left_ = 0;
};

void register_settings_pages();

}  // namespace game
