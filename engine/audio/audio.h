#pragma once
// The audio system: finds clip files by name (content/audio/<clip>.wav, else .ogg), owns the
// backend, applies source volumes and the master volume, and counts the clips that started, which
// is how tests and playtests hear the game.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/backend.h"
#include "engine/core/world.h"

namespace sc {

class AudioSystem : public System {
 public:
  // The audio system in use, or null (sources then stay silent).
  static AudioSystem* current();
  // Joins the current world's frame, when one exists, and becomes current.
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend, std::string content_dir);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;

  // Clips started by play() or play_one_shot() since the last clear (only clips with a file).
  long long start_count(const std::string& clip) const;
  // The latest starts since the last clear, in order: all of them up to kStartHistory, and at
  // least the last kStartHistory after that (a long session keeps its counts, not its history).
  const std::vector<std::string>& started() const { return started_; }
  static constexpr size_t kStartHistory = 256;
  void clear_counts();
  void set_master_volume(float v);
  float master_volume() const { return master_; }
  // A window losing focus pauses everything; unpausing resumes where it was.
  void set_paused(bool p);
  bool paused() const { return paused_; }
  AudioBackend& backend() { return *backend_; }
  // Tells this system apart from an earlier one whose voices a source may still name.
  unsigned serial() const { return serial_; }

  // Starts a clip by name: loads it on first use; 0 (logged once per clip) when there is no file.
  VoiceId start(const std::string& clip, float volume, bool loop);
  // The file a clip name stands for, or "" when none exists.
  std::string find_clip(const std::string& clip) const;

  void frame_begin() override;

 private:
  friend class AudioSource;
  void add_source(AudioSource* s);
  void remove_source(AudioSource* s);

  std::unique_ptr<AudioBackend> backend_;
  std::string content_dir_;
  unsigned serial_;
  World* world_ = nullptr;
  long long last_frame_ = -1;
  float master_ = 1;
  bool paused_ = false;
  std::map<std::string, bool> loaded_;  // clip -> decoded
  std::set<std::string> warned_;
  std::map<std::string, long long> counts_;
  std::vector<std::string> started_;
  std::vector<AudioSource*> sources_;  // running sources, for volume changes
};

}  // namespace sc
