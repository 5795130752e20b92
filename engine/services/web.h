#pragma once
// Web requests: texts, pictures, reachability probes and pings, fetched by one worker thread that
// runs every transfer at once. Results are taken up on the main thread only, in poll(), so a
// request's state changes only between frames and game code never sees it change under its feet.
// Only http and https addresses are requested; a ping is a TCP connect to a host's port.
//
// Nothing is loaded or started before the first request that is let through: a game that never
// goes on line never initialises the web library nor starts the worker.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/bitmap.h"

namespace sc {

class Settings;

using WebImage = Bitmap;

// How long a request may take and how much it may bring.
struct WebLimits {
  double timeout_seconds = 10;       // connecting and receiving together
  size_t max_body_bytes = 4u << 20;  // larger answers are refused
  int max_image_side = 2048;         // pictures wider or taller are refused before decoding
};

// One request; read it on the main thread once done() holds.
class WebRequest {
 public:
  // Whether the result has been taken up (by Web::poll, or at once for a refused address).
  bool done() const { return done_; }
  // Whether it succeeded: a body or picture arrived, the server answered a probe, a ping connected.
  bool ok() const { return ok_; }
  // What went wrong, when done and not ok.
  const std::string& error() const { return error_; }
  // The body of a text request, byte for byte as it came.
  const std::string& text() const { return text_; }
  // The picture of an image request.
  const WebImage& image() const { return *image_; }
  // The same picture, to keep without a copy (an interface picture made of it).
  const std::shared_ptr<const WebImage>& shared_image() const { return image_; }
  // The address asked for.
  const std::string& url() const { return url_; }
  // Whether it was refused for bringing more than the limits allow.
  bool too_large() const { return too_large_; }

 private:
  friend class Web;
  std::string url_;
  bool done_ = false;
  bool ok_ = false;
  bool too_large_ = false;
  std::string error_;
  std::string text_;
  std::shared_ptr<const WebImage> image_ = std::make_shared<const WebImage>();
};

// The web service; one per game, created and polled on the main thread.
class Web {
 public:
  // Limits come from the settings at each request when given (web.timeout_seconds,
  // web.max_body_bytes, web.max_image_side), else from WebLimits' defaults.
  explicit Web(const Settings* settings = nullptr);
  // Stops the worker, abandoning transfers in flight (their requests never become done).
  ~Web();
  Web(const Web&) = delete;
  Web& operator=(const Web&) = delete;

  // Fetches a text body.
  std::shared_ptr<WebRequest> get_text(const std::string& url);
  // Fetches and decodes a picture (PNG, JPEG and the other common formats) into RGBA8.
  std::shared_ptr<WebRequest> get_image(const std::string& url);
  // Checks whether the address answers at all (any HTTP status counts as reachable).
  std::shared_ptr<WebRequest> probe(const std::string& url);
  // Opens a TCP connection to host:port and closes it again; ok when it connected. The host is a
  // name or an IPv4 address, or an IPv6 address in brackets; anything else is refused at once.
  std::shared_ptr<WebRequest> ping(const std::string& host, int port);
  // A request that failed before it began, done at once (for callers with no web service).
  static std::shared_ptr<WebRequest> refused(const std::string& url, const std::string& error);
  // Takes up finished results and marks their requests done; the engine calls it once a frame.
  // Refusals for size are logged here, on the main thread.
  void poll();
  // Requests started and not yet done.
  size_t pending() const { return pending_; }
  // Scripted runs: poll() first waits until every request in flight has finished, so an answer
  // arrives in the frame after its request however fast the network is, and runs repeat. A
  // request still ends at its time-out.
  void set_wait_in_poll(bool wait) { wait_in_poll_ = wait; }
  // Whether the web library has been initialised (by the first request let through).
  bool started() const { return worker_.joinable(); }

  // The limits a request made now would get.
  WebLimits limits() const;

 private:
  enum class Kind { Text, Image, Probe, Ping };
  struct Job {
    std::shared_ptr<WebRequest> request;
    Kind kind;
    WebLimits limits;
    std::string target;  // what libcurl is given (the address, or the ping's host and port)
  };
  // What the worker found, held apart from the request until the main thread takes it up.
  struct Result {
    std::shared_ptr<WebRequest> request;
    bool ok = false;
    bool too_large = false;
    std::string error;
    std::string text;
    std::shared_ptr<WebImage> image;
  };
  struct Transfer;
  static size_t on_data(char* data, size_t size, size_t count, void* transfer);

  std::shared_ptr<WebRequest> start(const std::string& url, Kind kind, std::string target = {});
  void ensure_started();
  void run();
  void begin(Transfer& t);
  Result finish(Transfer& t, int code);

  const Settings* settings_;
  std::mutex mutex_;
  std::condition_variable wake_;      // the worker: new jobs, or stop
  std::condition_variable answered_;  // poll in scripted runs: a result came in
  std::deque<Job> jobs_;
  std::vector<Result> finished_;
  bool stop_ = false;
  bool wait_in_poll_ = false;
  size_t pending_ = 0;
  void* multi_ = nullptr;  // the worker's transfer set; only its wake-up is called from outside
  std::thread worker_;
};

}  // namespace sc
