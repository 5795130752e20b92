#pragma once
// The animation components: an Animator plays named states (one clip each) from their start; an
// Animation plays and cross-fades clips by name. Both count game time (frozen while the time
// scale is 0) unless set to unscaled, and stand still while disabled or hidden, keeping where
// they were.
#include <set>
#include <string>
#include <vector>

#include "engine/anim/clip.h"

namespace sc {

// Registers the animation component types and their fields (safe to call more than once).
void register_anim_components();

// Plays states by name; a state is a clip and its name is the clip's name.
class Animator : public Component {
 public:
  // The states, each named by its clip.
  std::vector<AnimClip> states;
  // Played when the component first runs; empty: nothing plays until asked.
  std::string default_state;
  // Multiplies the time of every state.
  float speed = 1;
  // Counts real time instead of game time (menus that move during a pause).
  bool unscaled = false;

  // Plays the named state from its start and shows its first pose at once; an unknown name
  // does nothing (warned about once per name).
  void play(const std::string& state);
  // The state playing or last played; empty when none.
  std::string current_state() const;
  // Time in the current state as a fraction of its length (0 to 1; wraps for loops).
  float normalized_time() const;
  // A state is moving (a clip that has reached its end is not).
  bool is_playing() const { return cursor_.playing; }
  // Method form for data calls and messages.
  void Play(std::string state) { play(state); }

  // Hooks: keys put in order, the default state started, time counted.
  void awake() override;
  void on_enable() override;
  void update() override;

 private:
  int find(const std::string& name) const;
  const AnimClip* current() const;
  ClipCursor cursor_;
  std::set<std::string> warned_;
};

// Plays clips by name, with cross-fades between them.
class Animation : public Component {
 public:
  // The clips, by name.
  std::vector<AnimClip> clips;
  // Plays the first clip when the component first runs.
  bool play_automatically = true;
  // Counts real time instead of game time.
  bool unscaled = false;

  // Plays the named clip from its start; false when there is no such clip (warned about once
  // per name).
  bool play(const std::string& name);
  // Blends from the pose the objects have now to the named clip (playing from its start) over
  // `fade_seconds`; after that the clip alone sets the pose.
  bool cross_fade(const std::string& name, float fade_seconds = 0.3f);
  // The named clip is the current one and is moving (or fading in).
  bool is_playing(const std::string& name) const;
  // Any clip is moving.
  bool is_playing() const { return cursor_.playing || fading_; }
  // Stops where it is.
  void stop();

  // Method forms for data calls and messages.
  void Play(std::string name) { play(name); }
  void CrossFade(std::string name) { cross_fade(name); }

  // Hooks: keys put in order, the first clip started, time counted.
  void awake() override;
  void on_enable() override;
  void update() override;

 private:
  int find(const std::string& name);
  const AnimClip* current() const;
  ClipCursor cursor_;
  std::set<std::string> warned_;
  bool auto_played_ = false;
  bool fading_ = false;
  float fade_length_ = 0, fade_elapsed_ = 0;
  Pose fade_from_;
};

}  // namespace sc
