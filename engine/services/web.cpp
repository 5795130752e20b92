/*
 * Carries web requests from the main thread to one worker thread and back. An address that passes
 * the checks is queued as a Job under mutex_; the worker turns jobs into libcurl transfers, drives
 * them side by side and makes a Result of each one that ends. Results wait in finished_ until
 * poll() moves them into the shared WebRequest, so the worker never writes to a request. Set-up
 * runs global_init, multi_init, then the thread; the destructor joins the thread before undoing
 * the other two.
 */
#include "engine/services/web.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <type_traits>

#include "engine/base/log.h"
#include "engine/services/links.h"
#include "engine/services/settings.h"

namespace sc {
namespace {

// libcurl is opened at the first request rather than linked: linked, it and the TLS, compression
// and other libraries it brings are mapped into every run (about 5 MiB resident), though most
// runs ask the web for nothing.
struct CurlLibrary {
  // The pointer types come from curl.h's own declarations, so calls are type-checked as direct
  // ones would be. decltype evaluates nothing, so naming the functions here does not link them.
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_global_cleanup) global_cleanup = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  // Variadic: the compiler does not convert the value, so callers must pass exactly the type the
  // option expects, hence 1L rather than 1 and the cast to curl_off_t.
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_poll) multi_poll = nullptr;
  decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
  std::string error;  // why it could not be opened; empty once it is
};

// The static is filled once, on the first call, and a failure is remembered too, with no second
// attempt. start() tests error before calling through a pointer, since after a failure some or all
// are null.
const CurlLibrary& lib() {
  static const CurlLibrary api = [] {
    CurlLibrary c;
    // RTLD_NOW resolves symbols here, so an unusable library fails at this call and not in the
    // middle of a transfer.
    void* so = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!so) {
      const char* why = dlerror();
      c.error = why ? why : "libcurl.so.4 not found";
      return c;
    }
    auto get = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(so, name));
      // Keeps the first missing name only; the lookups after it still run.
      if (!fn && c.error.empty()) c.error = std::string("libcurl.so.4 has no ") + name;
    };
    get(c.global_init, "curl_global_init");
    get(c.global_cleanup, "curl_global_cleanup");
    get(c.easy_init, "curl_easy_init");
    get(c.easy_cleanup, "curl_easy_cleanup");
    get(c.easy_setopt, "curl_easy_setopt");
    get(c.easy_getinfo, "curl_easy_getinfo");
    get(c.easy_strerror, "curl_easy_strerror");
    get(c.multi_init, "curl_multi_init");
    get(c.multi_cleanup, "curl_multi_cleanup");
    get(c.multi_add_handle, "curl_multi_add_handle");
    get(c.multi_remove_handle, "curl_multi_remove_handle");
    get(c.multi_perform, "curl_multi_perform");
    get(c.multi_info_read, "curl_multi_info_read");
    get(c.multi_poll, "curl_multi_poll");
    get(c.multi_wakeup, "curl_multi_wakeup");
    return c;  // the library stays open for the rest of the run
  }();
  return api;
}

// A host name, an IPv4 address, or an IPv6 address in brackets: nothing that could carry a path,
// a user name or a second address into the URL the ping is made of.
bool is_host(const std::string& h) {
  if (h.empty() || h.size() > 253) return false;
  if (h.front() == '[') {
    // Four characters is the shortest IPv6 literal, "[::]". Only the characters inside are
    // checked, not their grammar.
    if (h.size() < 4 || h.back() != ']') return false;
    return std::all_of(h.begin() + 1, h.end() - 1, [](char c) {
      return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
    });
  }
  if (h.front() == '-' || h.front() == '.') return false;
  // "localhost" passes; "user@host" stops at '@', "host/x" at '/' and "host:80" at ':'. The cast
  // matters because isalnum is undefined for negative char values.
  return std::all_of(h.begin(), h.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
  });
}

}  // namespace

// One transfer in flight; the worker's alone.
struct Web::Transfer {
  Job job;
  CURL* easy = nullptr;
  std::string body;
  bool too_big = false;
  // libcurl writes here through a kept pointer, so a Transfer must stay at one address while its
  // handle lives; run() holds it by unique_ptr for that. Zeroed, so an empty first byte means
  // libcurl gave no text.
  char errbuf[CURL_ERROR_SIZE] = {};
};

// Called by libcurl inside multi_perform, on the worker, once for each piece of the body.
size_t Web::on_data(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Web::Transfer*>(user);
  size_t n = size * count;
  // Tested before appending, so body never exceeds the limit: at the default 4194304, holding
  // 4194000 bytes and getting 400 more makes 4194400 and is refused. The flag lets finish() tell
  // this abort from other write errors.
  if (t->body.size() + n > t->job.limits.max_body_bytes) {
    t->too_big = true;
    return 0;  // aborts the transfer
  }
  t->body.append(data, n);
  return n;
}

Web::Web(const Settings* settings) : settings_(settings) {}

Web::~Web() {
  if (!worker_.joinable()) return;  // never started: nothing was initialised
  {
    // Set under the mutex so that the worker cannot test stop_, miss the change and then sleep
    // through the notification.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // Both wake-ups are needed: an idle worker sleeps on wake_, one with transfers in multi_poll.
  wake_.notify_all();
  lib().multi_wakeup(static_cast<CURLM*>(multi_));
  worker_.join();
  // Only after the join: run() removes its remaining handles from the set on its way out.
  lib().multi_cleanup(static_cast<CURLM*>(multi_));
  lib().global_cleanup();
}

WebLimits Web::limits() const {
  WebLimits l;
  if (!settings_) return l;
  double t = settings_->get_float("web.timeout_seconds", static_cast<float>(l.timeout_seconds));
  // Drops NaN, infinity, zero and negatives in favour of the default. The cap of an hour keeps the
  // milliseconds in begin() at 3600000 or less.
  if (std::isfinite(t) && t > 0) l.timeout_seconds = std::min(t, 3600.0);
  int body = settings_->get_int("web.max_body_bytes", static_cast<int>(l.max_body_bytes));
  // Coming from an int, the limit never exceeds INT_MAX, which finish() relies on when it passes
  // the body's length to the decoder as an int.
  if (body > 0) l.max_body_bytes = static_cast<size_t>(body);
  int side = settings_->get_int("web.max_image_side", l.max_image_side);
  if (side > 0) l.max_image_side = side;
  return l;
}

std::shared_ptr<WebRequest> Web::get_text(const std::string& url) { return start(url, Kind::Text); }
std::shared_ptr<WebRequest> Web::get_image(const std::string& url) {
  return start(url, Kind::Image);
}
std::shared_ptr<WebRequest> Web::probe(const std::string& url) { return start(url, Kind::Probe); }

// Touches neither jobs_ nor pending_, so poll() never waits for such a request.
std::shared_ptr<WebRequest> Web::refused(const std::string& url, const std::string& error) {
  auto request = std::make_shared<WebRequest>();
  request->url_ = url;
  request->done_ = true;
  request->error_ = error;
  return request;
}

std::shared_ptr<WebRequest> Web::ping(const std::string& host, int port) {
  std::string where = host + ":" + std::to_string(port);
  if (!is_host(host) || port < 1 || port > 65535)
    return refused(where, "not a host and port to ping: \"" + where + "\"");
  // The scheme only tells libcurl how to connect; with CONNECT_ONLY nothing is sent.
  auto request = start("http://" + where + "/", Kind::Ping);
  request->url_ = where;
  return request;
}

std::shared_ptr<WebRequest> Web::start(const std::string& url, Kind kind, std::string target) {
  if (url.empty()) return refused(url, "no address is set");
  // Never handed to libcurl, which would happily read files or talk other protocols.
  if (!is_web_address(url)) return refused(url, "only http and https addresses are requested");
  // The first call to lib() opens the library, so this must come before ensure_started(), which
  // calls through its pointers.
  if (const std::string& missing = lib().error; !missing.empty())
    return refused(url, "the web library could not be opened: " + missing);
  auto request = std::make_shared<WebRequest>();
  request->url_ = url;
  ensure_started();
  if (target.empty()) target = url;
  {
    std::lock_guard lock(mutex_);
    // The limits are read here, on the main thread, and travel with the job; the worker never
    // touches the settings.
    jobs_.push_back({request, kind, limits(), std::move(target)});
  }
  // Needs no lock: the worker never reads pending_.
  ++pending_;
  wake_.notify_one();
  lib().multi_wakeup(static_cast<CURLM*>(multi_));
  return request;
}

void Web::ensure_started() {
  if (worker_.joinable()) return;
  // Here, on the main thread: libcurl's global set-up is not thread-safe.
  lib().global_init(CURL_GLOBAL_DEFAULT);
  // Must be set before the thread starts, as run() reads it at once.
  multi_ = lib().multi_init();
  worker_ = std::thread([this] { run(); });
}

void Web::poll() {
  std::vector<Result> results;
  {
    std::unique_lock lock(mutex_);
    // Works because the worker gives one Result for each job it takes, failures included: with
    // three pending and one finished, this sleeps until finished_ holds three.
    if (wait_in_poll_) answered_.wait(lock, [&] { return finished_.size() >= pending_; });
    results.swap(finished_);
  }
  for (auto& r : results) {
    WebRequest& q = *r.request;
    q.ok_ = r.ok;
    q.too_large_ = r.too_large;
    q.error_ = std::move(r.error);
    q.text_ = std::move(r.text);
    // Replaced only by a real picture; otherwise the request keeps its empty one, so image() has
    // something to dereference.
    if (r.image) q.image_ = std::move(r.image);
    q.done_ = true;
    --pending_;
    if (q.too_large_) log::warn("web: refused: " + q.error_);
  }
}

void Web::run() {
  // Rows from the top, whatever the renderer asks of the decoder on its own thread.
  stbi_set_flip_vertically_on_load_thread(0);
  CURLM* multi = static_cast<CURLM*>(multi_);
  std::vector<std::unique_ptr<Transfer>> active;
  for (;;) {
    std::vector<Job> fresh;
    {
      std::unique_lock lock(mutex_);
      // Sleeps only when nothing is in flight; with transfers active it just collects new jobs and
      // goes on driving them.
      if (active.empty()) wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
      // Stop wins over queued jobs, which are dropped unstarted.
      if (stop_) break;
      fresh.assign(std::make_move_iterator(jobs_.begin()), std::make_move_iterator(jobs_.end()));
      jobs_.clear();
    }
    for (Job& job : fresh) {
      auto t = std::make_unique<Transfer>();
      t->job = std::move(job);
      t->easy = lib().easy_init();
      if (!t->easy) {
        // A Result is owed even here: without it pending_ would stay too high and a waiting poll()
        // would not return.
        Result r{
            t->job.request, false, false, "the web library could not start a transfer", {}, {}};
        std::lock_guard lock(mutex_);
        finished_.push_back(std::move(r));
        answered_.notify_all();
        continue;
      }
      begin(*t);
      lib().multi_add_handle(multi, t->easy);
      active.push_back(std::move(t));
    }

    int running = 0;
    lib().multi_perform(multi, &running);
    int left = 0;
    // One multi_perform can end several transfers, so the messages are read until none is left.
    while (CURLMsg* msg = lib().multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = std::find_if(active.begin(), active.end(),
                             [&](auto& t) { return t->easy == msg->easy_handle; });
      if (it == active.end()) continue;
      int code = msg->data.result;  // read before the handle goes: msg points into it
      // Before the clean-up, because finish() still asks the handle for the HTTP status.
      Result r = finish(**it, code);
      lib().multi_remove_handle(multi, (*it)->easy);
      lib().easy_cleanup((*it)->easy);
      // Frees the Transfer after its handle, which points into it.
      active.erase(it);
      // Locked only now, so decoding a picture in finish() does not hold up the main thread.
      std::lock_guard lock(mutex_);
      finished_.push_back(std::move(r));
      answered_.notify_all();
    }
    // Sleeps until a socket is ready, a wake-up comes or 100 ms pass, which keeps the loop from
    // spinning.
    if (!active.empty()) lib().multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  for (auto& t : active) {
    lib().multi_remove_handle(multi, t->easy);
    lib().easy_cleanup(t->easy);
  }
}

void Web::begin(Transfer& t) {
  CURL* curl = t.easy;
  const Job& job = t.job;
  // At least 1, since libcurl does not take 0 as an instant time-out: 0.0004 s rounds to 0 and
  // becomes 1 ms, 10 s becomes 10000.
  long timeout_ms = std::max(1L, std::lround(job.limits.timeout_seconds * 1000));
  lib().easy_setopt(curl, CURLOPT_URL, job.target.c_str());
  lib().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM for timeouts on a worker thread
  lib().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed inside libcurl, past the check in start(), so the same restriction is
  // repeated for them.
  lib().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
  lib().easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
  lib().easy_setopt(curl, CURLOPT_ERRORBUFFER, t.errbuf);
  if (job.kind == Kind::Ping) {
    lib().easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    lib().easy_setopt(curl, CURLOPT_PROXY, "");  // the host itself must answer, not a proxy
    return;
  }
  lib().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib().easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  lib().easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  lib().easy_setopt(curl, CURLOPT_USERAGENT, "StuntCab/0.1");
  // Ends a transfer early when the server announces its size; on_data() catches answers that
  // announce none.
  lib().easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(job.limits.max_body_bytes));
  lib().easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data);
  lib().easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  if (job.kind == Kind::Probe) lib().easy_setopt(curl, CURLOPT_NOBODY, 1L);
}

Web::Result Web::finish(Transfer& t, int code) {
  Result r;
  r.request = t.job.request;
  const std::string& url = t.job.request->url();
  CURLcode rc = static_cast<CURLcode>(code);
  if (rc != CURLE_OK) {
    // An answer over the limit shows up in two ways: stopped by on_data(), or refused by libcurl
    // from the announced size.
    if (t.too_big || rc == CURLE_FILESIZE_EXCEEDED) {
      r.too_large = true;
      r.error = "the answer from " + url + " is larger than the limit of " +
                std::to_string(t.job.limits.max_body_bytes) + " bytes";
    } else {
      r.error = std::string(t.errbuf[0] ? t.errbuf : lib().easy_strerror(rc)) + " (" + url + ")";
    }
    return r;
  }
  if (t.job.kind == Kind::Probe || t.job.kind == Kind::Ping) {
    r.ok = true;  // any answer at all means the server is there
    return r;
  }
  long status = 0;
  lib().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  // Probes have already returned, so a 404 fails a text or picture but still counts as reachable
  // for a probe.
  if (status >= 400) {
    r.error = "HTTP " + std::to_string(status) + " from " + url;
    return r;
  }
  if (t.job.kind == Kind::Text) {
    r.text = std::move(t.body);
    r.ok = true;
    return r;
  }
  // The size first, from the header alone: a small file may claim a huge picture.
  const auto* bytes = reinterpret_cast<const unsigned char*>(t.body.data());
  int len = static_cast<int>(t.body.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, len, &w, &h, &channels)) {
    r.error = std::string("not a picture (") + stbi_failure_reason() + "): " + url;
    return r;
  }
  const int side = t.job.limits.max_image_side;
  if (w <= 0 || h <= 0 || w > side || h > side) {
    // Set only for a side over the limit: with 2048, a 4096 x 100 picture is too large, while a
    // zero side is merely an error.
    r.too_large = w > side || h > side;
    r.error = "the picture from " + url + " is " + std::to_string(w) + " x " + std::to_string(h) +
              " pixels; at most " + std::to_string(side) + " a side are taken";
    return r;
  }
  int dw = 0, dh = 0;
  unsigned char* pixels = stbi_load_from_memory(bytes, len, &dw, &dh, &channels, 4);
  // The copy below counts on w x h pixels, so a decoder that reports another size must not get
  // that far.
  if (!pixels || dw != w || dh != h) {
    r.error = std::string("not a picture (") +
              (pixels ? "its size changed in decoding" : stbi_failure_reason()) + "): " + url;
    if (pixels) stbi_image_free(pixels);
    return r;
  }
  r.image = std::make_shared<WebImage>();
  r.image->width = w;
  r.image->height = h;
  // The cast makes the whole product size_t, where int could overflow; 2048 x 2048 x 4 is 16777216
  // bytes.
  r.image->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  r.ok = true;
  return r;
}

}  // namespace sc
