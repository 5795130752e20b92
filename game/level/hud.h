#pragma once
// Pieces of the level's heads-up display that follow the driven car: the speedometer, and the
// speed lines over the view while a stunt section runs in slow motion.
#include "engine/core/object.h"

namespace sc {
class Label;
class Image;
}  // namespace sc

namespace game {

// A dial whose needle turns with the driven car's speed, and a label with the km/h.
class Speedometer : public sc::Component {
 public:
  sc::Ref<sc::Object> needle;    // turned about its centre (its picture points up at rest)
  sc::Ref<sc::Label> readout;    // the speed in whole km/h
  float max_kmh = 200;           // the end of the scale
  float sweep = 240;             // degrees from the start of the scale to its end

  // The needle's turn in degrees (counter-clockwise positive, as pictures turn) for a speed.
  float needle_angle(float kmh) const;
  // The speed shown, km/h.
  float shown_kmh() const { return kmh_; }

  void late_update() override;

 private:
  float kmh_ = 0;
};

// Streaks over the view while the game runs slower than real time (a stunt section): its image
// fades in, pulses, and fades out again when time runs at its normal pace or stands still.
class Speed_Lines : public sc::Component {
 public:
  float alpha = 0.55f;      // opacity while shown
  float fade_speed = 4;     // opacity a second

  void start() override;
  void late_update() override;

 private:
  float shown_ = 0;
};

void register_hud();

}  // namespace game
