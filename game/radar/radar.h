#pragma once
// The radar of the level interface: a round map that turns with the player's car (its heading
// is always up) and shows a marker for each tracked thing within the radar distance, fainter the
// farther it is. Markers are small images over the radar's own picture, made as needed below the
// radar object and named Radar_Marker_0, Radar_Marker_1 ... nearest first; nothing is drawn twice.
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace sc {
class UiRect;
class Image;
}  // namespace sc

namespace game {

class Passenger_Controller;

class Radar : public sc::Component {
 public:
  // One kind of thing shown: objects with this tag, their marker's colour and size.
  struct Tracked {
    std::string tag;
    sc::Color color{1, 1, 1, 1};
    float size = 12;  // reference pixels
    static void describe(sc::RecordBuilder<Tracked>& b);
  };
  std::vector<Tracked> tracked;
  // Metres from the car to the radar's rim; the setting "radar.distance" overrides it.
  float radar_distance = 150;
  // The marker picture (under content/textures); empty: plain squares.
  std::string marker_sprite = "radar_dot";
  // Shown on the rim where north lies (optional).
  sc::Ref<sc::Object> ref_north;
  // Seconds between searches for the tracked tags; positions follow every frame.
  float search_period = 0.5f;
  // Opacity of a marker at the rim (1 at the centre, falling off in between).
  float rim_opacity = 0.3f;
  // The most markers shown at once (the nearest things).
  int max_markers = 32;

  void start() override;
  void late_update() override;

  // Markers shown now, nearest first: what each stands for.
  const std::vector<sc::Object*>& shown() const { return shown_; }

 private:
  struct Candidate {
    sc::Ref<sc::Object> obj;
    int kind;
    sc::Ref<Passenger_Controller> passenger;  // when it is one
  };
  void search();
  struct Marker {
    sc::Ref<sc::Object> obj;
    sc::Ref<sc::UiRect> rect;
    sc::Ref<sc::Image> image;
  };
  Marker* marker(size_t i);
  sc::Object* car() const;

  std::vector<Candidate> candidates_;
  std::vector<Marker> markers_;
  std::vector<sc::Object*> shown_;
  struct Blip {
    sc::Object* obj;
    int kind;
    float d;
    sc::Vec2 at;  // metres: x to the car's right, y ahead
  };
  std::vector<Blip> blips_;          // this frame's, kept so a frame allocates nothing
  std::vector<sc::Object*> stack_;  // search()'s walk, kept likewise
  double next_search_ = 0;
};

void register_radar();

}  // namespace game
