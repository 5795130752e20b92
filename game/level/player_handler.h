#pragma once
// The player car's taxi duties and cameras: guidance to the passenger or destination, the
// 4-second zone countdowns with the zone camera, the chase, inside, zone and stunt cameras,
// headlights by the saved "DayNight", and the health gauge.
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/camera.h"
#include "engine/ui/graphics.h"

namespace sc {
class Collider;
}

namespace game {

class Player_Handler : public sc::Component {
 public:
  sc::Ref<sc::Object> frontlite1;
  sc::Ref<sc::Object> frontlite2;
  sc::Ref<sc::Label> counter_timer;
  float left_time = 4;
  bool is_passenger_in = false;
  bool is_passenger_out = false;
  bool is_car_busy = false;
  float ref_player_distance = 0;
  sc::Ref<sc::Label> ref_Player_distance_text;
  float near_to_player = 1000;
  float far_from_player = 0;
  sc::Ref<sc::Object> passenger_Drop_position;
  sc::Ref<sc::Object> Arrow;
  sc::Ref<sc::Object> Arrow_Target;
  sc::Ref<sc::Object> Arrow_park;
  sc::Ref<sc::Object> Arrow_Destination_Target;
  // The registered handler (a handle: it dies with its scene).
  static inline sc::Ref<Player_Handler> _instance;
  bool dont_LookAt = false;
  float health_Bar_value = 1;
  sc::Ref<sc::Image> Health_Image;
  sc::Ref<sc::Camera> firstCamera;
  sc::Ref<sc::Camera> circleCamera;
  sc::Ref<sc::Camera> secondCamera;
  sc::Ref<sc::Camera> inner_View_camera;
  sc::Ref<sc::Object> dashboard;
  sc::Ref<sc::Object> camera_Parent;
  bool ispassengerinside = false;

  void start() override;
  void update() override;
  void fixed_update() override;
  void on_trigger_stay(sc::Collider& other) override;
  void on_trigger_exit(sc::Collider& other) override;

  // Guidance search: the nearest passenger within `radius` of `center`.
  void FindPassenger(sc::Vec3 center, float radius);
  // Lets the guidance search start afresh.
  void locate_Direction();
  void BackToMainCamera();
  // Chase camera <-> inside view; nothing while the zone camera is on.
  void change_Camera();
  // The stunt sections' circling camera, and back.
  void Maintocircle();
  void circletoMain();
  // Shows left_time as whole seconds on the zone countdown.
  void coinsaddtime();
  void detect_Health() {}

 private:
  // A zone met by several of the car's colliders counts one step of its countdown per physics
  // step, not one per collider.
  sc::Object* zone_this_step_ = nullptr;
  void zone_countdown_step();
  bool passengers_waiting() const;
  std::vector<sc::Collider*> found_;  // FindPassenger's query, kept to spare an allocation a frame
  void show_distance();
};

void register_player_handler();

}  // namespace game
