#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/backend.h"
#include "engine/base/log.h"

namespace sc {

namespace {

bool open_mixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    log::warn(std::string("no sound device (") + Mix_GetError() + "): playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    log::warn(std::string("no audio driver (") + SDL_GetError() + "): playing silently");
  }
  // A machine without a sound device still runs the game, silently.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

class SdlMixerBackend final : public AudioBackend {
 public:
  SdlMixerBackend() { grow(32); }
  ~SdlMixerBackend() override {
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : chunks_) Mix_FreeChunk(clip.chunk);  // the samples go with the map
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  double load(const std::string& clip, const std::string& path) override {
    auto it = chunks_.find(clip);
    if (it == chunks_.end()) {
      Mix_Chunk* c = Mix_LoadWAV(path.c_str());
      if (!c) {
        log::warn("cannot decode " + path + ": " + Mix_GetError());
        return -1;
      }
      // The mixer converts a clip to the device's format in a buffer sized for the largest step
      // of the conversion (for a mono 22 kHz file, 16 times the file's samples) and keeps all of
      // it; a copy of the samples alone holds the same sound in a quarter of the memory.
      Clip kept;
      kept.samples.assign(c->abuf, c->abuf + c->alen);
      Mix_FreeChunk(c);
      kept.chunk = Mix_QuickLoad_RAW(kept.samples.data(), static_cast<Uint32>(kept.samples.size()));
      if (!kept.chunk) {
        log::warn("cannot keep " + path + ": " + Mix_GetError());
        return -1;
      }
      it = chunks_.emplace(clip, std::move(kept)).first;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    double bytes_per_second = double(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    return bytes_per_second > 0 ? it->second.chunk->alen / bytes_per_second : 0;
  }

  VoiceId play(const std::string& clip, float volume, bool loop) override {
    auto it = chunks_.find(clip);
    if (it == chunks_.end()) return 0;
    int ch = Mix_PlayChannel(-1, it->second.chunk, loop ? -1 : 0);
    if (ch < 0 && channels_.size() < 256) {  // every channel busy: make more
      grow(static_cast<int>(channels_.size()) * 2);
      ch = Mix_PlayChannel(-1, it->second.chunk, loop ? -1 : 0);
    }
    if (ch < 0) return 0;
    Channel& c = channels_[ch];
    c.voice = ++next_;
    c.volume = volume;
    c.paused = false;
    apply_volume(ch);
    if (paused_) Mix_Pause(ch);
    return c.voice;
  }

  void stop(VoiceId v) override {
    if (int ch = channel_of(v); ch >= 0) {
      Mix_HaltChannel(ch);
      channels_[ch].voice = 0;
    }
  }
  bool playing(VoiceId v) const override {
    int ch = channel_of(v);
    return ch >= 0 && Mix_Playing(ch);
  }
  void set_volume(VoiceId v, float volume) override {
    if (int ch = channel_of(v); ch >= 0) {
      channels_[ch].volume = volume;
      apply_volume(ch);
    }
  }
  void set_voice_paused(VoiceId v, bool paused) override {
    int ch = channel_of(v);
    if (ch < 0) return;
    channels_[ch].paused = paused;
    if (paused)
      Mix_Pause(ch);
    else if (!paused_)
      Mix_Resume(ch);
  }
  void set_master_volume(float volume) override {
    master_ = volume;
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) apply_volume(ch);
  }
  void set_paused(bool paused) override {
    paused_ = paused;
    if (paused) {
      Mix_Pause(-1);
      return;
    }
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch)
      if (!channels_[ch].paused) Mix_Resume(ch);
  }

 private:
  struct Channel {
    VoiceId voice = 0;  // what was last started here; a newer start takes the channel over
    float volume = 1;
    bool paused = false;
  };
  void grow(int n) {
    Mix_AllocateChannels(n);
    channels_.resize(static_cast<size_t>(Mix_AllocateChannels(-1)));
  }
  int channel_of(VoiceId v) const {
    if (!v) return -1;
    for (size_t i = 0; i < channels_.size(); ++i)
      if (channels_[i].voice == v) return static_cast<int>(i);
    return -1;
  }
  void apply_volume(int ch) {
    Mix_Volume(ch, static_cast<int>(std::lround(channels_[ch].volume * master_ * MIX_MAX_VOLUME)));
  }

  struct Clip {
    Mix_Chunk* chunk = nullptr;  // plays `samples`, which it does not own
    std::vector<Uint8> samples;  // in the device's format
  };
  std::map<std::string, Clip> chunks_;
  std::vector<Channel> channels_;
  VoiceId next_ = 0;
  float master_ = 1;
  bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> make_sdl_audio() {
  if (!open_mixer()) {
    log::error(std::string("audio cannot start even on the dummy driver: ") + SDL_GetError());
    return nullptr;
  }
  return std::make_unique<SdlMixerBackend>();
}

}  // namespace sc
