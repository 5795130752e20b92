#pragma once
// The replays kept in the data folder: for each level the last runs and the best completed run,
//
//     <data>/replays/mission<M>/level<L>/run-000012.replay   (the newest runs, five by default)
//     <data>/replays/mission<M>/level<L>/best.replay         (the fastest completed run)
//
// A file that cannot be read (cut short, damaged, of another kind) is refused with a message that
// names it and why, and it is kept: nothing here deletes or overwrites a file it cannot read. A
// best run that cannot be read is moved aside as best.replay.broken-<date> when a new best comes.
#include <optional>
#include <string>
#include <vector>

#include "engine/record/recording.h"

namespace game {

// The fields a run's recording carries.
namespace run_info {
inline constexpr const char* kMission = "mission";
inline constexpr const char* kLevel = "level";
inline constexpr const char* kCar = "car";          // the car index the run was driven with
inline constexpr const char* kOutcome = "outcome";  // "completed", "failed" or "left"
inline constexpr const char* kReason = "reason";    // the text key of a failure's reason
inline constexpr const char* kFinish = "finish";    // seconds from the start to the finish
inline constexpr const char* kCash = "cash";
inline constexpr const char* kDate = "date";        // local time, YYYY-MM-DDTHH:MM:SS
}  // namespace run_info

// The folder of a level's replays; empty without a data folder, when nothing is kept.
std::string replay_folder(int mission, int level);

// A replay file as the replay list shows it.
struct Saved_Replay {
  std::string path;
  bool best = false;
  std::optional<sc::Recording> recording;  // empty when the file was refused
  sc::RecordingError error = sc::RecordingError::kNone;
  std::string message;  // why it was refused
};

// Reads one replay file; a refused file is left as it is, with a warning that names it and why.
sc::DecodedRecording read_replay(const std::string& path);
// A level's replays: the best first, then the kept runs from the newest; refused files too.
std::vector<Saved_Replay> saved_replays(int mission, int level);
// The level's best completed run, when there is one that can be read.
std::optional<sc::Recording> best_run(int mission, int level);

struct Saved_Run {
  bool ok = false;
  std::string path;        // the new run's file
  bool new_best = false;   // it is the level's best now
  std::optional<double> previous_best;  // the best finish before this run, in seconds
};
// Keeps a run (its mission and level are its fields): as the newest of the last runs, the oldest
// readable ones beyond `keep_last` removed, and as the best when it completed faster than the
// best so far.
Saved_Run save_run(const sc::Recording& run, int keep_last);
// The setting "replays.keep_last" (5 by default, at least 1).
int replays_kept();

}  // namespace game
