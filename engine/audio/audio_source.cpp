/*
 * Turns play, pause and stop requests on a component into voices on the current audio system's
 * backend. A source remembers one main voice, a list of one-shots and the serial of the system
 * that issued them. Calls on existing voices first match that serial, so ids left from an earlier
 * system are not sent to a new one. Starting a sound also lists the source with the system, which
 * then follows its volume.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio.h"

namespace sc {

namespace {
// The system that owns this source's voices, or null when that system is gone.
AudioSystem* owner_system(unsigned serial) {
  AudioSystem* s = AudioSystem::current();
  // Serial 0 marks a source that has not yet used a system, as systems count from 1.
  return s && serial != 0 && s->serial() == serial ? s : nullptr;
}
}  // namespace

AudioSource::~AudioSource() {
  // The voices are stopped while their ids are still known. The system keeps raw pointers, so this
  // one has to leave its list before the memory goes.
  stop();
  if (AudioSystem* s = AudioSystem::current()) s->remove_source(this);
}

bool AudioSource::may_play() const {
  // Not running() alone: a sibling may ask for sound from its awake, before this one is enabled.
  return enabled() && object() && object()->active_in_hierarchy() && !object()->pending_destroy();
}

void AudioSource::prune() {
  AudioSystem* s = owner_system(system_serial_);
  if (!s) {
    shots_.clear();
    main_ = 0;
    return;
  }
  std::erase_if(shots_, [s](VoiceId v) { return !s->backend().playing(v); });
}

void AudioSource::play() {
  AudioSystem* s = AudioSystem::current();
  if (!s || !may_play()) return;
  if (AudioSystem* old = owner_system(system_serial_); old && main_) old->backend().stop(main_);
  main_ = 0;
  // One-shots of the same system go on across a restart; those of an earlier one are ids that mean
  // nothing here.
  if (system_serial_ != s->serial()) shots_.clear();
  system_serial_ = s->serial();
  paused_ = false;
  if (clip.empty()) return;
  main_ = s->start(clip, volume, loop);
  // start() has just used this volume, so the next frame_begin() sees no change to send.
  applied_volume_ = volume;
  s->add_source(this);
}

void AudioSource::stop() {
  AudioSystem* s = owner_system(system_serial_);
  if (s) {
    if (main_) s->backend().stop(main_);
    for (VoiceId v : shots_) s->backend().stop(v);
  }
  main_ = 0;
  shots_.clear();
  paused_ = false;
}

bool AudioSource::is_playing() const {
  AudioSystem* s = owner_system(system_serial_);
  return s && main_ && !paused_ && s->backend().playing(main_);
}

void AudioSource::play_one_shot(const std::string& one_shot, float volume_scale) {
  AudioSystem* s = AudioSystem::current();
  if (!s || !may_play() || one_shot.empty()) return;
  if (system_serial_ != s->serial()) {
    main_ = 0;
    shots_.clear();
    system_serial_ = s->serial();
  }
  // Dropping ended voices here keeps the list from growing with every shot.
  prune();
  VoiceId v = s->start(one_shot, volume * volume_scale, false);
  if (!v) return;
  // A shot fired while the source is paused is held at once and heard after unpause().
  if (paused_) s->backend().set_voice_paused(v, true);
  shots_.push_back(v);
  s->add_source(this);
}

void AudioSource::pause() {
  AudioSystem* s = owner_system(system_serial_);
  if (!s || paused_) return;
  paused_ = true;
  if (main_) s->backend().set_voice_paused(main_, true);
  for (VoiceId v : shots_) s->backend().set_voice_paused(v, true);
}

void AudioSource::unpause() {
  AudioSystem* s = owner_system(system_serial_);
  if (!s || !paused_) return;
  paused_ = false;
  if (main_) s->backend().set_voice_paused(main_, false);
  for (VoiceId v : shots_) s->backend().set_voice_paused(v, false);
}

void AudioSource::on_enable() {
  // Only the first enabling may start the clip; later ones return here and do not replay it.
  if (enabled_once_) return;
  enabled_once_ = true;
  if (play_on_awake) play();
}

void AudioSource::on_disable() {
  stop();
  if (AudioSystem* s = AudioSystem::current()) s->remove_source(this);
}

void register_audio_components() {
  register_component<AudioSource>("AudioSource", [](TypeBuilder<AudioSource>& b) {
    b.asset("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake)
        .field("spatial_blend", &AudioSource::spatial_blend)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop)
        .method("pause", &AudioSource::pause)
        .method("unpause", &AudioSource::unpause);
    b.info().methods["play_one_shot"] = {
        [](Component& c, const Arg& a) { static_cast<AudioSource&>(c).play_one_shot(a.as_string()); }};
  });
}

namespace {
// Scene files name the type as soon as the engine is linked in.
const bool registered = (register_audio_components(), true);
}  // namespace

}  // namespace sc
