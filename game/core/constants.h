#pragma once
// The settings component: the sound and music switches and the steering sensitivity in the saved
// store, and two static flags of the menus. The first one created survives; later ones remove
// themselves.
#include "engine/core/object.h"

namespace game {

class Constants : public sc::Component {
 public:
  // The live settings component (a handle: it dies with its world).
  static inline sc::Ref<Constants> _instance;
  // True while the item store's purchase result dialog shows.
  static inline bool isDialougeScreen = false;
  // Whether the last item store purchase attempt had enough gold.
  static inline bool isValidPurchase = false;

  void awake() override;

  // Saves "Rotation_Sensitivity".
  void _Set_Sensitivity_Bar(float value);
  // "Rotation_Sensitivity", 0.5 when absent.
  float _Get_Sensitivity_Bar();
  // Saves "SoundValue" (values above 1 as 1), then asks for a click (heard only when on).
  void _Set_Sound_Status(int soundValue);
  // Sound on: "SoundValue" is 0 (absent reads 0).
  bool _Get_Sound_Status();
  // Saves "MusicValue" (values above 1 as 1); off stops the music, on restarts it.
  void _Set_Music_Status(int musicValue);
  // Music on: "MusicValue" is 0 (absent reads 0).
  bool _Get_Music_Status();
};

void register_constants();

}  // namespace game
