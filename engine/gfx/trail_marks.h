#pragma once
// Marks left on the ground behind a moving point while it is told to (skid marks behind a
// sliding wheel): flat strips from a fixed pool, each from where the point was to where it is,
// the oldest reused first, so a long slide costs no more than a short one. The strips are world
// objects of the scene, not children, so they stay where they were laid.
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace sc {

class TrailMarks : public Component {
 public:
  bool emitting = false;     // lay marks while on
  float width = 0.28f;       // metres across a strip
  float min_step = 0.5f;     // metres the point moves before the next strip
  float max_step = 4.0f;     // a longer jump (a teleport) starts afresh instead of bridging it
  int max_marks = 100;       // strips in the pool
  float lift = 0.02f;        // metres above the point, so the strips do not flicker into the ground
  std::string material = "Skid_Marks";

  // Strips laid since the component started (the pool holds the newest max_marks of them).
  int laid() const { return laid_; }

  void start() override;
  void late_update() override;
  void on_disable() override { has_last_ = false; }
  void on_destroy() override;

 private:
  Object* next_strip();

  std::vector<Ref<Object>> pool_;
  size_t next_ = 0;
  int laid_ = 0;
  bool has_last_ = false;
  Vec3 last_{0};
};

}  // namespace sc
