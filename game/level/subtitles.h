#pragma once
// Subtitles of the voice lines (the saved "Subtitles"): what a passenger says is written at the
// foot of the screen for as long as it is heard, or a little longer.
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/ui/graphics.h"

namespace game {

// The text key of what a voice clip says; empty for a clip that is no voice line.
std::string_view subtitle_key(std::string_view clip);

class Subtitles : public sc::Component {
 public:
  sc::Ref<sc::Label> line;  // hidden while nothing is said
  float seconds = 2.5f;     // how long a line stays (real time: it is heard in real time too)

  // Writes what the clip says, when subtitles are on and it is a voice line.
  static void say(std::string_view clip);

  void awake() override;
  void update() override;

 private:
  void show(std::string_view key);
  float left_ = 0;
};

void register_subtitles();

}  // namespace game
