#pragma once
// A sound player on an object: one clip of its own (played from the start, looping or not) and any
// number of one-shots mixed over it. It plays only while it runs: a disabled source or a hidden
// object stays silent, and disabling or destroying it stops what it plays.
#include <string>
#include <vector>

#include "engine/audio/backend.h"
#include "engine/core/object.h"

namespace sc {

class AudioSource : public Component {
 public:
  std::string clip;            // clip name ("" = none)
  float volume = 1;            // 0 to 1; changes apply to what plays at the next frame
  bool loop = false;           // read when play() starts the clip
  bool play_on_awake = false;  // starts the clip when the component is first enabled
  float spatial_blend = 0;     // 0 = 2D; kept for a positional mixer, ignored by the backends

  ~AudioSource() override;
  // Starts `clip` from its beginning (restarting it when it already plays).
  void play();
  // Stops the clip and this source's one-shots.
  void stop();
  // Is the source's own clip playing (not paused, not ended)?
  bool is_playing() const;
  // Plays a clip once over whatever plays, at volume × volume_scale; loop does not apply.
  void play_one_shot(const std::string& clip, float volume_scale = 1);
  // Holds and resumes everything this source plays.
  void pause();
  void unpause();

  void on_enable() override;
  void on_disable() override;

 private:
  friend class AudioSystem;
  bool may_play() const;
  void prune();  // forgets one-shots that have ended
  VoiceId main_ = 0;
  std::vector<VoiceId> shots_;
  unsigned system_serial_ = 0;  // which audio system the voices belong to
  float applied_volume_ = -1;
  bool paused_ = false;
  bool enabled_once_ = false;
};

// Registers AudioSource with its fields and methods (done at start-up too; repeating is harmless).
void register_audio_components();

}  // namespace sc
