#pragma once
// Where sound actually goes. The audio system finds clip files and keeps the books of who plays
// what; a backend only loads clips and runs voices. Two exist: a headless one that plays nothing
// but keeps time, so tests see the same is_playing() a player hears, and one on SDL_mixer.
#include <cstdint>
#include <memory>
#include <string>

namespace sc {

// One started clip on a backend; 0 is never a voice.
using VoiceId = uint64_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Loads the clip file at `path` under the name `clip` (cached); its length in seconds, or a
  // negative number when the file cannot be decoded.
  virtual double load(const std::string& clip, const std::string& path) = 0;
  // Starts a loaded clip; 0 when it cannot be started.
  virtual VoiceId play(const std::string& clip, float volume, bool loop) = 0;
  virtual void stop(VoiceId v) = 0;
  // False once the voice has ended or been stopped (a paused voice still counts as playing here).
  virtual bool playing(VoiceId v) const = 0;
  virtual void set_volume(VoiceId v, float volume) = 0;
  virtual void set_voice_paused(VoiceId v, bool paused) = 0;
  // Scales every voice; 0 to 1.
  virtual void set_master_volume(float volume) = 0;
  // Holds every voice where it is (a window that lost focus).
  virtual void set_paused(bool paused) = 0;
  // Called once a frame with the real (unscaled) time that passed.
  virtual void advance(double /*seconds*/) {}
};

// Plays nothing; voices end after the clip's length of real time.
std::unique_ptr<AudioBackend> make_headless_audio();
// SDL_mixer on the default device, else on SDL's dummy driver; null if even that fails.
std::unique_ptr<AudioBackend> make_sdl_audio();

// The length in seconds of a WAV (from its header) or Ogg Vorbis file; negative when unreadable.
double clip_file_length(const std::string& path);

}  // namespace sc
