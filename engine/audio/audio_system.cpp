/*
 * Links clip names, files and backend voices: start() finds and loads a clip on first use, starts
 * a voice and counts it. The system constructed last is the current one, and sources reach it
 * through current(). Once per world frame frame_begin() moves the backend's clock on and passes
 * changed source volumes to it, so a source must be in sources_ for a later change to be heard.
 */
#include <algorithm>
#include <filesystem>

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/paths.h"

namespace sc {

namespace {
AudioSystem* g_current = nullptr;
// Raised before use, so the first system gets 1 and 0 stays free for sources without a system.
unsigned g_serial = 0;
}  // namespace

AudioSystem* AudioSystem::current() { return g_current; }

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend, std::string content_dir)
    : backend_(std::move(backend)), content_dir_(std::move(content_dir)), serial_(++g_serial) {
  register_audio_components();
  g_current = this;
  if (has_world()) {
    world_ = &world();
    world_->add_system(this);
  }
}

AudioSystem::~AudioSystem() {
  // The world may have been replaced before this system goes, so its address is compared before it
  // is used.
  if (world_ && has_world() && &world() == world_) world_->remove_system(this);
  // A newer system may already be current and must stay so.
  if (g_current == this) g_current = nullptr;
}

long long AudioSystem::start_count(const std::string& clip) const {
  auto it = counts_.find(clip);
  return it == counts_.end() ? 0 : it->second;
}

void AudioSystem::clear_counts() {
  counts_.clear();
  started_.clear();
}

void AudioSystem::set_master_volume(float v) {
  master_ = std::clamp(v, 0.f, 1.f);
  backend_->set_master_volume(master_);
}

void AudioSystem::set_paused(bool p) {
  if (p == paused_) return;
  paused_ = p;
  backend_->set_paused(p);
}

std::string AudioSystem::find_clip(const std::string& clip) const {
  if (!is_content_name(clip)) return {};
  for (const char* ext : {".wav", ".ogg"}) {
    std::string path = content_dir_ + "/audio/" + clip + ext;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return {};
}

VoiceId AudioSystem::start(const std::string& clip, float volume, bool loop) {
  if (clip.empty()) return 0;
  auto it = loaded_.find(clip);
  if (it == loaded_.end() || !it->second) {
    // Looked for again each time, so a clip added while the game runs is found; told once.
    std::string path = find_clip(clip);
    if (path.empty()) {
      if (warned_.insert(clip).second) {
        if (std::string problem = content_name_problem(clip); !problem.empty())
          log::warn("sound clip \"" + clip + "\" refused: " + problem);
        else
          log::warn("no sound clip \"" + clip + "\": tried " + content_dir_ + "/audio/" + clip + ".wav and .ogg");
      }
      return 0;
    }
    bool ok = backend_->load(clip, path) >= 0;
    // A failure is stored as false, so the next start tries the file again, without a second
    // warning.
    loaded_[clip] = ok;
    if (!ok) {
      if (warned_.insert(clip).second) log::warn("the sound clip " + path + " could not be read");
      return 0;
    }
  }
  VoiceId v = backend_->play(clip, std::clamp(volume, 0.f, 1.f), loop);
  if (v) {
    ++counts_[clip];
    // At 512 names the oldest 256 go in one block, leaving 257 after the push, so the cost of
    // shifting the list is met once in 256 starts.
    if (started_.size() >= 2 * kStartHistory)
      started_.erase(started_.begin(), started_.begin() + static_cast<long>(kStartHistory));
    started_.push_back(clip);
  }
  return v;
}

void AudioSystem::add_source(AudioSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::remove_source(AudioSource* s) { std::erase(sources_, s); }

void AudioSystem::frame_begin() {
  if (!has_world()) return;
  World& w = world();
  // Added to the world twice is still one clock.
  if (w.frame_count() == last_frame_) return;
  last_frame_ = w.frame_count();
  if (!paused_) backend_->advance(w.unscaled_delta_time());
  for (AudioSource* s : sources_) {
    if (s->volume == s->applied_volume_) continue;
    s->applied_volume_ = s->volume;
    // Only the main voice follows the field; a one-shot keeps the level it began with.
    if (s->main_ && s->system_serial_ == serial_) backend_->set_volume(s->main_, std::clamp(s->volume, 0.f, 1.f));
  }
}

}  // namespace sc
