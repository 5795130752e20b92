/*
 * Plays the part of the host application: it hands out numbered references, accepts calls by
 * method name and queues the answers. A caller gets a class reference, then an activity reference
 * from it, and call() accepts only the latter. Answers are not sent from inside call(); they wait
 * in a queue until deliver_due() runs at a frame start and passes them to the sink. Browser
 * starters are child processes, collected there as well.
 */
#include "engine/services/host.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/base/log.h"
#include "engine/services/links.h"
#include "engine/services/settings.h"

namespace sc {
namespace {

const char* kActivityField = "currentActivity";

// Appends to a history that keeps at least the last DesktopHost::kHistory entries, dropping the
// oldest half when it reaches twice that.
template <class T>
void keep_latest(std::vector<T>& history, T entry) {
  // With 512 entries the oldest 256 go in one move, so the cost of shifting the rest is spread
  // over many appends.
  if (history.size() >= 2 * DesktopHost::kHistory)
    history.erase(history.begin(), history.begin() + static_cast<long>(DesktopHost::kHistory));
  history.push_back(std::move(entry));
}

}  // namespace

DesktopHost::DesktopHost(const Settings& settings) : settings_(settings) {}

DesktopHost::~DesktopHost() {
  // WNOHANG collects only children that have already ended, so shutdown never waits for a browser
  // starter.
  for (pid_t p : openers_) waitpid(p, nullptr, WNOHANG);
}

HostRef DesktopHost::issue(RefKind kind) {
  // Ids count upwards from 1 and release() does not hand them back, so a released reference is not
  // mistaken for a later one.
  HostRef ref{next_ref_++};
  refs_[ref.id] = kind;
  return ref;
}

HostRef DesktopHost::find_class(const std::string& name) {
  if (!settings_.get_bool("host.available", true)) return {};
  if (name != settings_.get_string("host.player_class", "com.stuntcab.host.Player")) return {};
  return issue(RefKind::Class);
}

HostRef DesktopHost::static_object(HostRef cls, const std::string& field) {
  // The activity gets its own entry in refs_, so it stays usable after the class reference is
  // released.
  auto it = refs_.find(cls.id);
  if (it == refs_.end() || it->second != RefKind::Class || field != kActivityField) return {};
  return issue(RefKind::Activity);
}

void DesktopHost::release(HostRef ref) { refs_.erase(ref.id); }

void DesktopHost::answer(double delay, bool video, std::string target, std::string method, std::string value) {
  // Before the first frame there is no time to count from; NaN marks such an answer and
  // deliver_due() fills in the start.
  double start = seen_frame_ ? last_now_ : std::numeric_limits<double>::quiet_NaN();
  answers_.push_back({start, delay, video, std::move(target), std::move(method), std::move(value)});
}

bool DesktopHost::open_page(const std::string& url_setting, std::string* error) {
  std::string url = settings_.get_string(url_setting, "");
  if (!is_web_address(url)) {
    *error = "refused to open \"" + url + "\" (" + url_setting + "): only http and https pages are opened";
    log::warn("host: " + *error);
    return false;
  }
  // Recorded before the browser is started, so a page whose start fails is still in the list.
  keep_latest(pages_, url);
  if (!settings_.get_bool("host.open_pages", true)) return true;
  pid_t pid = 0;
  if (!open_in_browser(url, &pid, error)) {
    log::warn("host: " + *error);
    return false;
  }
  openers_.push_back(pid);
  return true;
}

bool DesktopHost::call(HostRef obj, const std::string& method, const std::vector<std::string>& args,
                       std::string* error) {
  std::string dummy;
  // Gives the code below, open_page() included, a string to write to even when the caller wants no
  // message.
  if (!error) error = &dummy;
  auto it = refs_.find(obj.id);
  if (it == refs_.end() || it->second != RefKind::Activity) {
    *error = obj ? "stale or wrong host reference" : "no host activity";
    return false;
  }
  // Recorded ahead of the handling, so a request that fails further down still counts, while one
  // on a bad reference does not.
  keep_latest(requests_, HostRequest{method, args});
  ++counts_[method];

  if (method == "ShowAD_AddCoin" || method == "ShowAD_UnLockLevel") {
    // With another setting value the call still succeeds, but no answer is queued and
    // video_playing() is unaffected.
    if (settings_.get_string("host.rewarded_video", "grant") == "grant") {
      // A negative length becomes 0, which means the answer comes at the next frame.
      double seconds = std::max(0.0f, settings_.get_float("host.video_seconds", 3.0f));
      answer(seconds, true, "ADSS", method == "ShowAD_AddCoin" ? "CallBack_AddCoin" : "CallBack_UnLockLevel", "");
    }
    return true;
  }
  if (method == "GameExit") {
    if (quit_) quit_();
    return true;
  }
  if (method == "MoreGame") return open_page("host.more_games_url", error);
  if (method == "Policy") return open_page("host.policy_url", error);
  if (method == "SetMoreGame" || method == "SetPolicy" || method == "SetEmail") {
    // The first argument names the object to answer and the second its callback; further ones are
    // ignored.
    if (args.size() < 2) {
      *error = method + " needs an object name and a callback method";
      return false;
    }
    std::string value = method == "SetMoreGame" ? settings_.get_string("host.more_game_answer", "1")
                        : method == "SetPolicy" ? settings_.get_string("host.policy_answer", "1")
                                                : settings_.get_string("host.email_answer", "stuntcab");
    answer(0, false, args[0], args[1], value);
    return true;
  }
  return true;  // a request the desktop has nothing to do for
}

// The queue is walked in the order of asking, so answers due in the same frame go out in that
// order even if a later one had the shorter delay. An answer queued by the sink during delivery
// waits for the next call, even with delay 0.
void DesktopHost::deliver_due(double now_real) {
  last_now_ = now_real;
  seen_frame_ = true;
  std::vector<Answer> due;
  for (auto it = answers_.begin(); it != answers_.end();) {
    if (std::isnan(it->start)) it->start = now_real;
    // A video of 3 seconds asked for in the frame at 10.0 is answered in the first frame at 13.0
    // or later.
    if (it->start + it->delay <= now_real) {
      due.push_back(std::move(*it));
      it = answers_.erase(it);
    } else {
      ++it;
    }
  }
  // Taken out first: an answer may make the game call the host again.
  for (const auto& a : due)
    if (sink_) sink_(a.target, a.method, a.value);
  // waitpid gives 0 while the child still runs, so only those stay; a finished child or an error
  // removes the entry.
  openers_.erase(std::remove_if(openers_.begin(), openers_.end(),
                                [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; }),
                 openers_.end());
}

bool DesktopHost::video_playing() const {
  // An answer leaves the queue before it is delivered, so its own callback no longer sees that
  // video as playing.
  return std::any_of(answers_.begin(), answers_.end(), [](const Answer& a) { return a.video; });
}

int DesktopHost::count(const std::string& method) const {
  auto it = counts_.find(method);
  return it == counts_.end() ? 0 : it->second;
}

}  // namespace sc
