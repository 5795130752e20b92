#pragma once
// The on-screen controls' layout screen (from the settings' controls page): the steering wheel,
// the left and right buttons and the pedals as a level shows them; a finger or the mouse drags
// one to where it suits the hand, − and + make the chosen one smaller or bigger. Every change is
// saved at once (bindings.h) and the levels place their controls so.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/graphics.h"

namespace game {

class Touch_Layout : public sc::Component {
 public:
  // The controls in the order of kTouchControls (Wheel, Left, Right, Gas, Brake).
  std::vector<sc::Ref<sc::Object>> parts;
  sc::Ref<sc::Label> size_text;
  sc::Color chosen_color{0.98f, 0.56f, 0.1f, 0.85f};
  // Shown as with the steering wheel (the wheel and the pedals) or with the buttons.
  bool wheel_set = true;

  void awake() override;
  void on_enable() override;
  void update() override;

  void Bigger();
  void Smaller();
  // The wheel and the pedals, or the left and right buttons and the pedals.
  void Show_Wheel();
  void Show_Buttons();
  void Reset();
  void Done();

  // The chosen control, by its place in kTouchControls (-1: none).
  int chosen() const { return chosen_; }

 private:
  void place(int i);
  void show_chosen();
  void resize(float step);
  std::vector<sc::Vec2> made_at_;   // each part's position as the scene made it
  std::vector<sc::Color> colors_;
  int chosen_ = 3;                  // the gas pedal, to begin with
  int dragging_ = -1;
  sc::Vec2 drag_from_{0, 0};
  bool was_down_ = false;
};

void register_touch_layout();

}  // namespace game
