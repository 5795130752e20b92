#pragma once
// Small steps every menu screen shares: the click sound, the interstitial request and showing or
// hiding an object held by a handle that may be unset.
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

}  // namespace game
