#pragma once
// Web requests: texts, pictures and reachability probes, fetched on one worker thread. Results are
// taken up on the main thread only, in poll(), so a request's state changes only between frames
// and game code never sees it change under its feet. Only http and https addresses are requested.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sc {

// A decoded picture: RGBA8 rows from the top, width * height * 4 bytes.
struct WebImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// One request; read it on the main thread once done() holds.
class WebRequest {
 public:
  // Whether the result has been taken up (by Web::poll, or at once for a refused address).
  bool done() const { return done_; }
  // Whether it succeeded: a body or picture arrived, or for a probe, the server answered.
  bool ok() const { return ok_; }
  // What went wrong, when done and not ok.
  const std::string& error() const { return error_; }
  // The body of a text request.
  const std::string& text() const { return text_; }
  // The picture of an image request.
  const WebImage& image() const { return image_; }
  // The address asked for.
  const std::string& url() const { return url_; }

 private:
  friend class Web;
  std::string url_;
  bool done_ = false;
  bool ok_ = false;
  std::string error_;
  std::string text_;
  WebImage image_;
};

// The web service; one per game, created and polled on the main thread.
class Web {
 public:
  // Initialises libcurl (on the calling thread, as it must be) and starts the worker.
  Web();
  // Stops the worker, abandoning a transfer in flight.
  ~Web();
  Web(const Web&) = delete;
  Web& operator=(const Web&) = delete;

  // Fetches a text body.
  std::shared_ptr<WebRequest> get_text(const std::string& url);
  // Fetches and decodes a picture (PNG, JPEG and the other common formats) into RGBA8.
  std::shared_ptr<WebRequest> get_image(const std::string& url);
  // Checks whether the address answers at all (any HTTP status counts as reachable).
  std::shared_ptr<WebRequest> probe(const std::string& url);
  // Takes up finished results and marks their requests done; the engine calls it once a frame.
  void poll();
  // Requests started and not yet done.
  size_t pending() const { return pending_; }

 private:
  enum class Kind { Text, Image, Probe };
  struct Job {
    std::shared_ptr<WebRequest> request;
    Kind kind;
  };
  // What the worker found, held apart from the request until the main thread takes it up.
  struct Result {
    std::shared_ptr<WebRequest> request;
    bool ok = false;
    std::string error;
    std::string text;
    WebImage image;
  };

  std::shared_ptr<WebRequest> start(const std::string& url, Kind kind);
  void run();
  Result fetch(void* curl, const Job& job);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::vector<Result> finished_;
  std::atomic<bool> stop_{false};  // also read by the transfer's progress callback
  size_t pending_ = 0;
  std::thread worker_;
};

}  // namespace sc
