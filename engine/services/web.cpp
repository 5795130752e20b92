#include "engine/services/web.h"

#include <curl/curl.h>
#include <stb_image.h>

#include <cctype>

namespace sc {
namespace {

constexpr long kConnectTimeoutS = 5;
constexpr long kTotalTimeoutS = 15;
constexpr size_t kMaxBody = 32u << 20;  // nothing the game fetches comes near this

bool is_web_address(const std::string& url) {
  auto starts = [&](const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

struct Transfer {
  std::string body;
  const std::atomic<bool>* stop;
  bool too_big = false;
};

size_t on_data(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body.size() + n > kMaxBody) {
    t->too_big = true;
    return 0;  // aborts the transfer
  }
  t->body.append(data, n);
  return n;
}

// Lets the destructor cut a slow transfer short instead of waiting out its timeout.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->stop->load() ? 1 : 0;
}

}  // namespace

Web::Web() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  worker_ = std::thread([this] { run(); });
}

Web::~Web() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
  curl_global_cleanup();
}

std::shared_ptr<WebRequest> Web::get_text(const std::string& url) { return start(url, Kind::Text); }
std::shared_ptr<WebRequest> Web::get_image(const std::string& url) { return start(url, Kind::Image); }
std::shared_ptr<WebRequest> Web::probe(const std::string& url) { return start(url, Kind::Probe); }

std::shared_ptr<WebRequest> Web::start(const std::string& url, Kind kind) {
  auto request = std::make_shared<WebRequest>();
  request->url_ = url;
  if (!is_web_address(url)) {
    // Never handed to libcurl, which would happily read files or talk other protocols.
    request->done_ = true;
    request->error_ = "only http and https addresses are requested";
    return request;
  }
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({request, kind});
  }
  ++pending_;
  wake_.notify_one();
  return request;
}

void Web::poll() {
  std::vector<Result> results;
  {
    std::lock_guard lock(mutex_);
    results.swap(finished_);
  }
  for (auto& r : results) {
    WebRequest& q = *r.request;
    q.ok_ = r.ok;
    q.error_ = std::move(r.error);
    q.text_ = std::move(r.text);
    q.image_ = std::move(r.image);
    q.done_ = true;
    --pending_;
  }
}

void Web::run() {
  CURL* curl = curl_easy_init();  // one handle, so connections to the same server are reused
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
    if (stop_) break;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    Result r = curl ? fetch(curl, job) : Result{job.request, false, "the web library did not start", {}, {}};
    lock.lock();
    finished_.push_back(std::move(r));
  }
  lock.unlock();
  if (curl) curl_easy_cleanup(curl);
}

Web::Result Web::fetch(void* handle, const Job& job) {
  CURL* curl = static_cast<CURL*>(handle);
  Result r;
  r.request = job.request;
  const std::string& url = job.request->url();
  Transfer t{{}, &stop_};
  char errbuf[CURL_ERROR_SIZE] = {};

  curl_easy_reset(curl);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM for timeouts on a worker thread
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTotalTimeoutS);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "StuntCab/0.1");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  if (job.kind == Kind::Probe) curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);

  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (rc != CURLE_OK) {
    r.error = t.too_big ? "the answer from " + url + " is too large"
                        : std::string(errbuf[0] ? errbuf : curl_easy_strerror(rc)) + " (" + url + ")";
    return r;
  }
  if (job.kind == Kind::Probe) {
    r.ok = true;  // any answer at all means the server is there
    return r;
  }
  if (status >= 400) {
    r.error = "HTTP " + std::to_string(status) + " from " + url;
    return r;
  }
  if (job.kind == Kind::Text) {
    r.text = std::move(t.body);
    r.ok = true;
    return r;
  }
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(t.body.data()),
                                                static_cast<int>(t.body.size()), &w, &h, &channels, 4);
  if (!pixels) {
    r.error = std::string("not a picture (") + stbi_failure_reason() + "): " + url;
    return r;
  }
  r.image.width = w;
  r.image.height = h;
  r.image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  r.ok = true;
  return r;
}

}  // namespace sc
