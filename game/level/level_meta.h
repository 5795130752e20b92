#pragma once
// The data of one level (its start points, drive time and passengers), the drive timer that fails
// the level when it runs out, and the containers that switch on the chosen level.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/graphics.h"

namespace game {

// Scene references of level play are handles: objects and transforms are sc::Ref<sc::Object>
// (arrays of them for transform lists), labels, images, cameras and components their own Ref.

// One passenger of a taxi level; only the record count matters to the rules.
struct Passenger_Info {
  std::vector<sc::Ref<sc::Object>> ref_passenger_Starting_POS;
  std::vector<sc::Ref<sc::Object>> ref_passenger_Dest_POS;
  float ref_passenger_Bonus = 0;
  int ref_Passenger_Cash = 0;
  // Scene field names of the record.
  static void describe(sc::RecordBuilder<Passenger_Info>& b);
};

// A level's data: number, start points, drive time (seconds) and passengers.
struct Level_Info {
  int level_No = 0;
  std::vector<sc::Ref<sc::Object>> ref_player_Starting_POS;
  float ref_basic_Time = 0;
  std::vector<Passenger_Info> ref_Total_Passengers;
  // Scene field names of the record.
  static void describe(sc::RecordBuilder<Level_Info>& b);
};

// On each level's root object: runs the drive timer, which starts 3 seconds into the level.
class Level_Meta : public sc::Component {
 public:
  sc::Ref<sc::Label> Drive_Time;
  Level_Info ref_level_Info;
  bool canStartTimer = false;

  void start() override;
  void update() override;
  // Lets the drive timer run.
  void enableTimer();
  // Hides the drive time label.
  void counter_me();
};

// The levels of one mission; element selected_Level - 1 is switched on when it is created.
class Level_Organiser : public sc::Component {
 public:
  std::vector<sc::Ref<Level_Meta>> ref_level_Metas;

  void awake() override;
};

// The level organisers of a scene; the scene organiser always uses the first.
class Mission_Organiser : public sc::Component {
 public:
  std::vector<sc::Ref<Level_Organiser>> ref_Organiser;
};

// The whole seconds of a time, fraction cut off ("12" for 12.9), as the labels show them.
std::string whole_seconds(float t);

void register_level_meta();

}  // namespace game
