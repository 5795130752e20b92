#pragma once
// A short fade between screens: a full-window image that darkens at once whenever one of the
// objects it watches is shown or hidden, then clears again. It runs on real time, so it also
// fades over a paused game's dialogs.
#include <vector>

#include "engine/core/object.h"

namespace sc {

class Fader : public Component {
 public:
  // The screens and dialogs whose showing and hiding starts a fade.
  std::vector<Ref<Object>> watch;
  // Seconds from the darkest to clear.
  float duration = 0.25f;
  // The image's alpha at the darkest.
  float peak = 0.55f;

  // Starts a fade now (what a change among the watched objects does).
  void flash() { level_ = 1; }
  // How far into the fade: 1 at the darkest, 0 clear.
  float level() const { return level_; }

  void start() override;
  void late_update() override;

 private:
  std::vector<bool> shown_;
  float level_ = 0;
};

}  // namespace sc
