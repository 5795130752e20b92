#pragma once
// Small steps every menu screen shares: the click sound, the interstitial request and showing or
// hiding an object held by a handle that may be unset.
#include <vector>

#include "engine/base/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace game {

// The click through the live sound controller; silent when none is loaded.
void menu_click_sound();
// Asks the host for an interstitial through the live bridge; nothing when there is none.
void menu_interstitial();
// Shows or hides the object when it is set and alive.
void menu_show(const sc::Ref<sc::Object>& obj, bool shown);
// Whether the object is set, alive and active in the hierarchy.
bool menu_shown(const sc::Ref<sc::Object>& obj);
// The position a carousel of n moves to from `index` by one step forward or back, wrapping
// around at both ends (0 for an empty one).
int carousel_step(int index, int n, bool forward);
// Moves a carousel of objects, one shown at a time, by one step: the new one is shown and the
// old one hidden (forward shows first, back hides first).
void carousel_move(const std::vector<sc::Ref<sc::Object>>& items, int& index, bool forward);
// Starts a menu button's routine (click, 0.1 s, effect). It lasts until the component is
// destroyed: when a press hides the screen it lives on, a second press already waiting behind it
// still applies, in turn.
void start_button_routine(sc::Component& c, sc::Routine r);

// A dialog or panel that buttons open and close through data calls ("Open", "Close").
class MenuPanel : public sc::Component {
 public:
  void Open() { object()->set_active(true); }
  void Close();
};

// A plain menu button that follows the menu convention (the click, 0.1 s, then its effect):
// shows a screen of the screen manager, or opens an object, or both.
class MenuButton : public sc::Component {
 public:
  int screen = -1;          // a screen index; -1 for none
  sc::Ref<sc::Object> open;  // an object to show (a dialog); unset for none

  void Click();

 private:
  sc::Routine click();
};

}  // namespace game
