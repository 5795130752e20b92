#include "engine/services/web.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stb_image_write.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A proxy in the environment must not carry test traffic anywhere but to our own loopback server.
const bool no_proxy = [] { return setenv("NO_PROXY", "*", 1) == 0 && setenv("no_proxy", "*", 1) == 0; }();

// A three by two picture with every pixel different.
std::vector<uint8_t> test_pixels() {
  std::vector<uint8_t> px;
  for (int i = 0; i < 6; ++i) px.insert(px.end(), {uint8_t(40 * i), uint8_t(255 - 40 * i), uint8_t(7 * i), uint8_t(255 - i)});
  return px;
}

std::string test_png() {
  std::string out;
  auto px = test_pixels();
  stbi_write_png_to_func([](void* ctx, void* data, int n) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), n); },
                         &out, 3, 2, 4, px.data(), 3 * 4);
  return out;
}

// A plain HTTP/1.1 server on 127.0.0.1 on a free port, one connection at a time.
class TinyServer {
 public:
  TinyServer() : png_(test_png()) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 16);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~TinyServer() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      std::string req;
      char buf[4096];
      ssize_t n;
      while (req.find("\r\n\r\n") == std::string::npos && (n = recv(c, buf, sizeof buf, 0)) > 0) req.append(buf, n);
      bool head = req.rfind("HEAD ", 0) == 0;
      std::string path = req.substr(req.find(' ') + 1);
      path = path.substr(0, path.find(' '));
      std::string status = "200 OK", type = "text/plain", body;
      if (path == "/hello.txt") {
        body = "hello from the test server\n";
      } else if (path == "/pic.png") {
        type = "image/png";
        body = png_;
      } else if (path == "/not-a-picture.png") {
        body = "this is text";
      } else {
        status = "404 Not Found";
        body = "nothing here";
      }
      std::string reply = "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + (head ? "" : body);
      send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      close(c);
    }
  }
  std::string png_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A port on 127.0.0.1 with nobody listening.
int closed_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// Polls as a frame loop would until every request is done (or a generous limit passes).
void poll_until_done(sc::Web& web, const std::vector<std::shared_ptr<sc::WebRequest>>& reqs) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto all_done = [&] {
    for (auto& r : reqs)
      if (!r->done()) return false;
    return true;
  };
  while (!all_done() && std::chrono::steady_clock::now() < limit) {
    web.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(Web, TextImageAndHttpErrorsArriveOnlyThroughPoll) {
  ASSERT_TRUE(no_proxy);
  TinyServer server;
  sc::Web web;
  auto text = web.get_text(server.url("/hello.txt"));
  auto upper = web.get_text("HTTP://127.0.0.1:" + server.url("").substr(17) + "/hello.txt");
  auto image = web.get_image(server.url("/pic.png"));
  auto missing = web.get_text(server.url("/missing"));
  auto not_picture = web.get_image(server.url("/not-a-picture.png"));
  EXPECT_EQ(web.pending(), 5u);

  // The worker is surely finished with some of them by now, but nothing shows before a poll.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (auto& r : {text, upper, image, missing, not_picture}) EXPECT_FALSE(r->done());
  poll_until_done(web, {text, upper, image, missing, not_picture});
  EXPECT_EQ(web.pending(), 0u);

  ASSERT_TRUE(text->done());
  EXPECT_TRUE(text->ok()) << text->error();
  EXPECT_EQ(text->text(), "hello from the test server\n");
  EXPECT_TRUE(upper->ok()) << upper->error();

  ASSERT_TRUE(image->ok()) << image->error();
  EXPECT_EQ(image->image().width, 3);
  EXPECT_EQ(image->image().height, 2);
  EXPECT_EQ(image->image().rgba, test_pixels());

  EXPECT_FALSE(missing->ok());
  EXPECT_NE(missing->error().find("404"), std::string::npos) << missing->error();
  EXPECT_FALSE(not_picture->ok());
  EXPECT_NE(not_picture->error().find("not a picture"), std::string::npos) << not_picture->error();
}

TEST(Web, ProbeAndRefusedConnections) {
  TinyServer server;
  sc::Web web;
  std::string dead = "http://127.0.0.1:" + std::to_string(closed_port()) + "/hello.txt";
  auto up = web.probe(server.url("/hello.txt"));
  auto up_404 = web.probe(server.url("/missing"));  // an answer, so reachable
  auto down = web.probe(dead);
  auto refused = web.get_text(dead);
  poll_until_done(web, {up, up_404, down, refused});
  EXPECT_TRUE(up->ok()) << up->error();
  EXPECT_TRUE(up_404->ok()) << up_404->error();
  ASSERT_TRUE(down->done());
  EXPECT_FALSE(down->ok());
  ASSERT_TRUE(refused->done());
  EXPECT_FALSE(refused->ok());
  EXPECT_FALSE(refused->error().empty());
}

TEST(Web, OnlyHttpAndHttpsAddressesAreRequested) {
  sc::Web web;
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "garbage", "http://", "gopher://127.0.0.1/",
                          " http://127.0.0.1/", "httpx://127.0.0.1/"}) {
    auto r = web.get_text(url);
    ASSERT_TRUE(r->done()) << url;  // at once, without a poll
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(r->error(), "only http and https addresses are requested") << url;
  }
  EXPECT_EQ(web.get_text("")->error(), "no address is set");
  EXPECT_EQ(web.pending(), 0u);
  EXPECT_FALSE(web.started());  // nothing refused ever loads the web library
}

}  // namespace
