#pragma once
// The replay viewer of a level scene: shows a recorded run of this level with the run's car
// driving it again, from the completed and failed dialogs (the run just ended, over the level as
// it stands) and from the menus' replay list (the scene loaded to watch, pick-ups vanishing as
// the car takes them). Play and pause, speeds from a quarter to four times, a slider to scrub to
// any moment, the chase camera or a free one that turns round the car; slow-motion sections play
// slowed as they were driven. Closing goes back to the dialog, or to the menus' level screen.
//
// It plays the run's key frames (see run_recorder.h for why not its inputs), on the unscaled
// clock, so it plays while the level's own clock stands still behind a dialog.
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/record/recording.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace game {

class Vehicle_Camera;

class Replay_Viewer : public sc::Component {
 public:
  sc::Ref<sc::Object> panel;  // the viewer's controls, shown while it is open
  sc::Ref<sc::Label> play_text;
  std::vector<sc::Ref<sc::Button>> speed_buttons;  // one per speed of kSpeeds
  sc::Ref<sc::Slider> scrub;
  sc::Ref<sc::Label> time_text;
  sc::Ref<sc::Label> title_text;
  sc::Ref<sc::Label> subtitle_text;
  sc::Ref<sc::Label> outcome_text;
  sc::Ref<sc::Label> camera_text;
  sc::Ref<sc::Object> free_hint;   // shown with the free camera
  sc::Ref<sc::Object> zoom_buttons;
  sc::Ref<Vehicle_Camera> chase_camera;
  sc::Ref<sc::Camera> free_camera;
  sc::Color speed_color{0.95f, 0.6f, 0.1f, 1};     // the speed in force
  sc::Color other_speed_color{0.6f, 0.8f, 1, 1};   // the others

  static constexpr float kSpeeds[5] = {0.25f, 0.5f, 1, 2, 4};

  // From a result dialog: the run that just ended.
  void Watch_Last();
  // Plays a recording (a refused one shows why and offers only Close).
  void open(std::shared_ptr<const sc::Recording> run, bool from_dialog, const std::string& refused = {});
  void Play_Pause();
  // A speed by its place in kSpeeds.
  void Set_Speed(int index);
  // The slider moved: playback goes to its moment.
  void Scrub();
  void Toggle_Camera();
  // The free camera closer (+1) or further (-1).
  void Zoom(int direction);
  void Close();

  bool is_open() const { return open_; }
  bool playing() const { return playing_; }
  float position() const { return t_; }
  float speed() const { return kSpeeds[speed_]; }
  bool free_view() const { return free_; }
  // The car driving the replay (null while closed).
  sc::Object* replay_car() const { return look_.get(); }
  const sc::Recording* run() const { return run_.get(); }

  void start() override;
  void update() override;

 private:
  void seek(float t);
  void show_state();
  void place_cameras();
  void steer_free_camera(float dt);
  void hide_scene_for_viewing();
  void restore_scene();

  std::shared_ptr<const sc::Recording> run_;
  bool open_ = false, from_dialog_ = false, playing_ = false, free_ = false;
  int speed_ = 2;
  float t_ = 0;
  long long scrubbed_frame_ = -10;
  float yaw_ = 0, pitch_ = 20, distance_ = 12;
  bool dragging_ = false;
  sc::Vec2 drag_from_{0, 0};
  sc::Ref<sc::Object> look_;
  struct Pickup {
    float time;
    sc::Ref<sc::Object> object;
  };
  std::vector<Pickup> pickups_;
  std::vector<std::pair<float, float>> scales_;  // (time, time scale) from the run
  // What opening hid or switched, to put back on closing.
  std::vector<sc::Ref<sc::Object>> hidden_;
  std::vector<sc::Ref<sc::Camera>> cameras_on_;
  std::vector<sc::Ref<sc::MeshRenderer>> renderers_hidden_;
  bool pending_ = false;
  std::string camera_shown_, outcome_shown_;
  bool was_down_ = false;
  sc::Ref<sc::Object> chase_target_;
};

void register_replay_viewer();

}  // namespace game
