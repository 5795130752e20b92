/*
 * Keeps the runs of each level as files in a folder of its own: numbered runs and one copy of the
 * best. save_run writes the new run, thins out the older ones and then replaces the best if the
 * new run finished sooner; saved_replays and best_run read the same folder back. replay_folder
 * decides the place for all three, and its empty answer makes each of them return an empty result.
 */
#include "game/level/run_replays.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/log.h"
#include "engine/core/services.h"
#include "engine/services/clock.h"
#include "engine/services/settings.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// The best file's name lacks the run prefix, so runs_in passes over it and the thinning in
// save_run cannot remove it.
constexpr const char* kBest = "best.replay";
constexpr const char* kRunPrefix = "run-";
constexpr const char* kSuffix = ".replay";

// The number of a kept run's file name (run-000012.replay is 12), or -1 for any other name.
long run_number(const std::string& name) {
  const std::string p = kRunPrefix, s = kSuffix;
  // The suffix must end the name, so a leftover run-000012.replay.new is not taken for a run.
  if (name.size() <= p.size() + s.size() || name.compare(0, p.size(), p) != 0 ||
      name.compare(name.size() - s.size(), s.size(), s) != 0)
    return -1;
  const std::string digits = name.substr(p.size(), name.size() - p.size() - s.size());
  // Digits alone pass; a sign or a space, which stol would accept, is refused here.
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  // Read as decimal, so the leading zeros do not matter.
  return std::stol(digits);
}

// An empty file gives an empty string; nullopt means that the file could not be opened.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return std::move(ss).str();
}

// Written beside its place first and then renamed over it, so a crash mid-write never leaves half
// a file under the real name.
bool write_file(const fs::path& path, const std::string& bytes) {
  // In the same folder as the real file, so the rename does not have to cross file systems.
  const fs::path tmp = path.string() + ".new";
  {
    // The enclosing block closes the stream before the rename, and the explicit flush brings a
    // late write error to light while the old file is still untouched.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
      sc::log::warn("replay: cannot write " + tmp.string());
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    // Logged before the clean-up below, which overwrites ec.
    sc::log::warn("replay: cannot save " + path.string() + ": " + ec.message());
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

// The colons of the time are replaced because Windows does not allow them in file names.
std::string date_stamp() {
  sc::DateTime now = sc::services().clock ? sc::services().clock->now() : sc::DateTime{};
  std::string s = sc::format_datetime_iso(now);
  std::replace(s.begin(), s.end(), ':', '-');
  return s;
}

// The kept runs of a folder, oldest first.
std::vector<std::pair<long, fs::path>> runs_in(const fs::path& dir) {
  std::vector<std::pair<long, fs::path>> out;
  std::error_code ec;
  // With ec passed, a folder that does not exist yet simply gives an empty list.
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const long n = run_number(e.path().filename().string());
    if (n >= 0 && e.is_regular_file(ec)) out.emplace_back(n, e.path());
  }
  // Sorts by number, not by name: the six digits are a minimum width, and as text run-1000000
  // would come before run-999999.
  std::sort(out.begin(), out.end());
  return out;
}

// The one test of what may stand as a best run, shared by best_run and save_run: the outcome and a
// finish time must both be there.
bool completed(const sc::Recording& r) { return r.get(run_info::kOutcome) == "completed" && r.find(run_info::kFinish); }

}  // namespace

// Mission 2, level 5 gives replays/mission2/level5 under the data folder. The path is only built
// here; save_run creates the folder.
std::string replay_folder(int mission, int level) {
  // Without a data folder (tools and tests that run a world of their own) nothing is kept.
  const std::string& data = sc::services().data_dir;
  if (data.empty()) return {};
  return (fs::path(data) / "replays" / ("mission" + std::to_string(mission)) / ("level" + std::to_string(level)))
      .string();
}

int replays_kept() {
  const int n = sc::services().settings ? sc::services().settings->get_int("replays.keep_last", 5) : 5;
  // At least one, so a setting of 0 or less does not make save_run remove the run it has just
  // written.
  return std::max(n, 1);
}

// A failure comes back as an empty recording with its error and message, and the file is left
// alone.
sc::DecodedRecording read_replay(const std::string& path) {
  std::optional<std::string> bytes = read_file(path);
  if (!bytes) {
    sc::DecodedRecording d;
    d.error = sc::RecordingError::kDamaged;
    d.message = "cannot be read";
    sc::log::warn("replay " + path + ": cannot be read");
    return d;
  }
  sc::DecodedRecording d = sc::Recording::decode(*bytes);
  if (!d.recording) sc::log::warn("replay " + path + ": " + d.message + "; it is kept as it is and not played");
  return d;
}

// The best comes first, then the runs from newest to oldest. Unreadable files are listed too, with
// their error. A best run whose numbered file is still kept appears twice.
std::vector<Saved_Replay> saved_replays(int mission, int level) {
  std::vector<Saved_Replay> out;
  const fs::path dir = replay_folder(mission, level);
  if (dir.empty()) return out;
  auto add = [&](const fs::path& p, bool best) {
    Saved_Replay s;
    s.path = p.string();
    s.best = best;
    sc::DecodedRecording d = read_replay(s.path);
    s.recording = std::move(d.recording);
    s.error = d.error;
    s.message = std::move(d.message);
    out.push_back(std::move(s));
  };
  std::error_code ec;
  if (fs::is_regular_file(dir / kBest, ec)) add(dir / kBest, true);
  auto runs = runs_in(dir);
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) add(it->second, false);
  return out;
}

std::optional<sc::Recording> best_run(int mission, int level) {
  const std::string dir = replay_folder(mission, level);
  if (dir.empty()) return std::nullopt;
  const fs::path p = fs::path(dir) / kBest;
  std::error_code ec;
  // Checked before reading, so a level without a best run logs no warning.
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  sc::DecodedRecording d = read_replay(p.string());
  if (!d.recording || !completed(*d.recording)) return std::nullopt;
  return std::move(d.recording);
}

// The folder follows from the mission and level stored in the run itself. In the result, ok tells
// that the numbered file was written, and new_best separately that the best was replaced.
Saved_Run save_run(const sc::Recording& run, int keep_last) {
  Saved_Run result;
  const int mission = static_cast<int>(run.get_number(run_info::kMission, 0));
  const int level = static_cast<int>(run.get_number(run_info::kLevel, 0));
  const fs::path dir = replay_folder(mission, level);
  if (dir.empty()) return result;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    sc::log::warn("replay: cannot make " + dir.string() + ": " + ec.message());
    return result;
  }
  const std::string bytes = run.encode();

  auto runs = runs_in(dir);
  // One past the highest number, not the count, so gaps do no harm: after runs 3 and 7 comes 8.
  const long next = runs.empty() ? 1 : runs.back().first + 1;
  char name[32];
  std::snprintf(name, sizeof name, "%s%06ld%s", kRunPrefix, next, kSuffix);
  const fs::path path = dir / name;
  if (!write_file(path, bytes)) return result;
  result.ok = true;
  result.path = path.string();

  // The oldest readable runs beyond the number kept go; a file that cannot be read stays.
  runs = runs_in(dir);
  // Counts from the newest down: with keep_last 5 and seven readable runs, the two oldest go.
  // Unreadable files are skipped without being counted.
  int readable = 0;
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    std::optional<std::string> b = read_file(it->second.string());
    if (!b || !sc::Recording::decode(*b).recording) continue;
    if (++readable > keep_last) fs::remove(it->second, ec);
  }

  const fs::path best = dir / kBest;
  // Three cases: a completed best goes into old, an undecodable file sets old_unreadable, and a
  // readable but uncompleted one does neither and may be overwritten.
  std::optional<sc::Recording> old;
  bool old_unreadable = false;
  if (fs::is_regular_file(best, ec)) {
    std::optional<std::string> b = read_file(best.string());
    sc::DecodedRecording d = b ? sc::Recording::decode(*b) : sc::DecodedRecording{};
    if (d.recording && completed(*d.recording)) old = std::move(d.recording);
    else old_unreadable = !d.recording;
  }
  // Filled in even when this run was not completed.
  if (old) result.previous_best = old->get_number(run_info::kFinish, 0);
  if (!completed(run)) return result;
  const double finish = run.get_number(run_info::kFinish, 0);
  // A tie leaves the older best in place.
  if (old && old->get_number(run_info::kFinish, 0) <= finish) return result;
  // An unreadable best is moved aside, not overwritten. If that fails, the best file stays and
  // new_best stays false, though the run keeps its numbered file.
  if (old_unreadable) {
    const fs::path aside = best.string() + ".broken-" + date_stamp();
    fs::rename(best, aside, ec);
    if (ec) {
      sc::log::warn("replay: cannot move " + best.string() + " aside: " + ec.message() + "; the best run stays as it was");
      return result;
    }
    sc::log::warn("replay " + best.string() + " could not be read; kept as " + aside.string());
  }
  result.new_best = write_file(best, bytes);
  return result;
}

}  // namespace game
