#pragma once
// The steering-mode switch of the level interface. Its two flags are shared by every instance and
// read by the player car's controller each frame; with both off the car uses plain buttons.
#include "engine/core/object.h"

namespace game {

class GPButtonsHandler : public sc::Component {
 public:
  // The mode the next press selects: 2 wheel, 3 tilt, 1 buttons.
  int DriveMode = 2;
  // The on-screen steering wheel steers the car.
  static inline bool isSteering = false;
  // Tilting the device steers the car.
  static inline bool istilt = false;

  // A level opens in steering-wheel mode: the first step of the cycle from DriveMode 2.
  void start() override;
  // Selects the next steering mode: wheel, tilt, buttons, wheel ...
  void ChangeDriveMode();
  // Loads the game's first scene.
  void RestartButton();
};

}  // namespace game
