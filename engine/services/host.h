#pragma once
// The host runtime: the game calls its host application by method name with string arguments,
// the way a phone's host bridge is driven (look up the host class, read its current activity, call
// a method, release the references). DesktopHost is the desktop's stand-in for that application.
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

#include "engine/services/links.h"

namespace sc {

class Settings;

// An opaque reference to something on the host side; 0 is the null reference.
struct HostRef {
  uint32_t id = 0;
  // Whether it refers to anything.
  explicit operator bool() const { return id != 0; }
  friend bool operator==(HostRef, HostRef) = default;
};

// The host bridge as the game sees it.
class HostRuntime {
 public:
  virtual ~HostRuntime() = default;
  // The host class of that name; null when absent.
  virtual HostRef find_class(const std::string& name) = 0;
  // A static field of a class (e.g. "currentActivity"); null when absent.
  virtual HostRef static_object(HostRef cls, const std::string& field) = 0;
  // Calls a method on a host object; false with *error filled when it could not be made.
  virtual bool call(HostRef obj, const std::string& method, const std::vector<std::string>& args,
                    std::string* error) = 0;
  // Gives up a reference; it is stale from then on.
  virtual void release(HostRef ref) = 0;
};

// One request the game made of the host.
struct HostRequest {
  std::string method;
  std::vector<std::string> args;
};

// The desktop's host application: records every request and answers as the settings say.
// Settings read (at call time, so playtest overrides apply): host.available, host.player_class,
// host.rewarded_video ("grant" answers), host.video_seconds, host.open_pages, host.more_games_url,
// host.policy_url, host.more_game_answer, host.policy_answer, host.email_answer.
class DesktopHost : public HostRuntime {
 public:
  // Sends an answer to a game object by name: (object, method, value).
  using MessageSink = std::function<void(const std::string&, const std::string&, const std::string&)>;

  // The settings must outlive the host.
  explicit DesktopHost(const Settings& settings);
  // Reaps page openers that have finished.
  ~DesktopHost() override;

  // The player class when the host is available and the name matches; null otherwise.
  HostRef find_class(const std::string& name) override;
  // "currentActivity" of the player class; null for anything else.
  HostRef static_object(HostRef cls, const std::string& field) override;
  // Records and handles a request on the activity.
  bool call(HostRef obj, const std::string& method, const std::vector<std::string>& args,
            std::string* error) override;
  // Drops a reference.
  void release(HostRef ref) override;

  // Where answers go (the engine installs a send-message-by-name).
  void set_message_sink(MessageSink sink) { sink_ = std::move(sink); }
  // What "GameExit" does (the engine installs its quit).
  void set_quit_handler(std::function<void()> quit) { quit_ = std::move(quit); }
  // Hands out the answers that are due by now (seconds of real time); called at each frame start.
  void deliver_due(double now_real);
  // Whether a rewarded video is "showing" (granted and not yet answered).
  bool video_playing() const;

  // How many requests with that method name were made.
  int count(const std::string& method) const;
  // Forgets the recorded requests and their counts.
  void clear() {
    requests_.clear();
    counts_.clear();
  }
  // The latest requests, in order: every one up to kHistory, and at least the last kHistory after
  // that, so a long session does not keep all it ever asked.
  const std::vector<HostRequest>& requests() const { return requests_; }
  // The latest page addresses accepted for opening (opened, or only recorded when
  // host.open_pages is off), kept as the requests are.
  const std::vector<std::string>& pages() const { return pages_; }
  static constexpr size_t kHistory = 256;
  // References handed out and not yet released.
  size_t live_refs() const { return refs_.size(); }

 private:
  enum class RefKind { Class, Activity };
  struct Answer {
    double start;  // real seconds of the frame it was asked in; NaN until a frame has been seen
    double delay;  // seconds after start; 0 means "at the start of the next frame"
    bool video;
    std::string target, method, value;
  };
  HostRef issue(RefKind kind);
  void answer(double delay, bool video, std::string target, std::string method, std::string value);
  bool open_page(const std::string& url_setting, std::string* error);

  const Settings& settings_;
  MessageSink sink_;
  std::function<void()> quit_;
  std::unordered_map<uint32_t, RefKind> refs_;
  uint32_t next_ref_ = 1;
  std::vector<HostRequest> requests_;
  std::unordered_map<std::string, int> counts_;
  std::vector<std::string> pages_;
  std::vector<Answer> answers_;
  std::vector<pid_t> openers_;
  double last_now_ = 0;
  bool seen_frame_ = false;
};

}  // namespace sc
