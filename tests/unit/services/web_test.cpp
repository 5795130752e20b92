#include "engine/services/web.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "../web_server.h"
#include "engine/services/settings.h"

namespace {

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
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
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

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

class WebTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(server.port(), 0) << "the test server did not start"; }
  LocalWebServer server;
  sc::Settings settings;
};

TEST_F(WebTest, TextImageAndHttpErrorsArriveOnlyThroughPoll) {
  sc::Web web;
  auto text = web.get_text(server.url("/gamelinks/quilmerath/gameurl.txt"));
  auto upper = web.get_text("HTTP://127.0.0.1:" + std::to_string(server.port()) + "/reachable.html");
  auto image = web.get_image(server.url("/picture/3x2.png"));
  auto missing = web.get_text(server.url("/missing"));
  auto not_picture = web.get_image(server.url("/reachable.html"));
  EXPECT_EQ(web.pending(), 5u);

  // The worker is surely finished with some of them by now, but nothing shows before a poll.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (auto& r : {text, upper, image, missing, not_picture}) EXPECT_FALSE(r->done());
  poll_until_done(web, {text, upper, image, missing, not_picture});
  EXPECT_EQ(web.pending(), 0u);

  ASSERT_TRUE(text->done());
  EXPECT_TRUE(text->ok()) << text->error();
  // Byte for byte, the line break at the end included.
  EXPECT_EQ(text->text(), "https://store.stuntcab.example/details?id=com.stuntcab.citycab\n");
  EXPECT_TRUE(upper->ok()) << upper->error();

  ASSERT_TRUE(image->ok()) << image->error();
  ASSERT_EQ(image->image().width, 3);
  ASSERT_EQ(image->image().height, 2);
  // Rows from the top: the server paints the first row blue, the last red.
  const std::vector<uint8_t>& px = image->image().rgba;
  ASSERT_EQ(px.size(), 3u * 2 * 4);
  EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 4), (std::vector<uint8_t>{0, 80, 255, 255}));
  EXPECT_EQ(std::vector<uint8_t>(px.end() - 4, px.end()), (std::vector<uint8_t>{255, 80, 0, 255}));

  EXPECT_FALSE(missing->ok());
  EXPECT_TRUE(contains(missing->error(), "404")) << missing->error();
  EXPECT_FALSE(not_picture->ok());
  EXPECT_TRUE(contains(not_picture->error(), "not a picture")) << not_picture->error();
}

// A transfer that hangs ends at the time-out from the settings, and holds up nothing else.
TEST_F(WebTest, AHangEndsAtTheTimeOutWithoutHoldingUpOthers) {
  settings.set("web.timeout_seconds", "1");
  sc::Web web(&settings);
  auto hang = web.get_text(server.url("/hang/gamelinks/quilmerath/gameurl.txt"));
  auto quick = web.get_text(server.url("/reachable.html"));
  poll_until_done(web, {quick});
  ASSERT_TRUE(quick->ok()) << quick->error();
  EXPECT_FALSE(hang->done());
  poll_until_done(web, {hang});
  ASSERT_TRUE(hang->done());
  EXPECT_FALSE(hang->ok());
  EXPECT_TRUE(contains(hang->error(), "timed out")) << hang->error();
}

// Answers over the size limit are refused whether or not they say their length; pictures are
// refused by their size before they are decoded, and a cut-off picture does not decode.
TEST_F(WebTest, SizeLimitsAndBrokenPictures) {
  settings.set("web.max_body_bytes", "1000");
  settings.set("web.max_image_side", "200");
  sc::Web web(&settings);
  const std::string big = "/picture/400x400.png";  // some 2,500 bytes
  struct Case {
    const char* what;
    std::shared_ptr<sc::WebRequest> r;
    bool too_large;
    const char* error;
  } cases[] = {
      {"sized body", web.get_image(server.url(big)), true, "larger than the limit of 1000 bytes"},
      {"unsized body", web.get_image(server.url("/unsized" + big)), true, "larger than the limit of 1000 bytes"},
      {"wide picture", web.get_image(server.url("/picture/201x1.png")), true, "201 x 1 pixels; at most 200"},
      {"tall picture", web.get_image(server.url("/picture/1x201.png")), true, "1 x 201 pixels"},
      {"truncated picture", web.get_image(server.url("/truncated/picture/60x60.png")), false, "not a picture"},
      {"picture at the limit", web.get_image(server.url("/picture/200x1.png")), false, ""},
      {"unsized small text", web.get_text(server.url("/unsized/reachable.html")), false, ""},
  };
  std::vector<std::shared_ptr<sc::WebRequest>> all;
  for (auto& c : cases) all.push_back(c.r);
  poll_until_done(web, all);
  for (auto& c : cases) {
    ASSERT_TRUE(c.r->done()) << c.what;
    EXPECT_EQ(c.r->too_large(), c.too_large) << c.what;
    if (*c.error) {
      EXPECT_FALSE(c.r->ok()) << c.what;
      EXPECT_TRUE(contains(c.r->error(), c.error)) << c.what << ": " << c.r->error();
    } else {
      EXPECT_TRUE(c.r->ok()) << c.what << ": " << c.r->error();
    }
  }
}

TEST_F(WebTest, ProbePingAndRefusedConnections) {
  sc::Web web;
  int dead_port = closed_port();
  std::string dead = "http://127.0.0.1:" + std::to_string(dead_port) + "/reachable.html";
  auto up = web.probe(server.url("/reachable.html"));
  auto up_404 = web.probe(server.url("/missing"));  // an answer, so reachable
  auto down = web.probe(dead);
  auto refused = web.get_text(dead);
  auto ping = web.ping("127.0.0.1", server.port());
  auto ping_down = web.ping("127.0.0.1", dead_port);
  poll_until_done(web, {up, up_404, down, refused, ping, ping_down});
  EXPECT_TRUE(up->ok()) << up->error();
  EXPECT_TRUE(up_404->ok()) << up_404->error();
  ASSERT_TRUE(down->done());
  EXPECT_FALSE(down->ok());
  ASSERT_TRUE(refused->done());
  EXPECT_FALSE(refused->ok());
  EXPECT_FALSE(refused->error().empty());
  EXPECT_TRUE(ping->ok()) << ping->error();
  ASSERT_TRUE(ping_down->done());
  EXPECT_FALSE(ping_down->ok());
}

// In scripted runs one poll takes up every answer: the frame after a request always has it.
TEST_F(WebTest, WaitingPollTakesEveryAnswerAtOnce) {
  sc::Web web;
  web.set_wait_in_poll(true);
  auto a = web.get_text(server.url("/reachable.html"));
  auto b = web.get_image(server.url("/picture/4x4.png"));
  web.poll();
  EXPECT_TRUE(a->done() && a->ok()) << a->error();
  EXPECT_TRUE(b->done() && b->ok()) << b->error();
  web.poll();  // nothing in flight: returns at once
}

// Leaving with a transfer in flight does not wait for its time-out.
TEST_F(WebTest, StoppingAbandonsATransferInFlight) {
  settings.set("web.timeout_seconds", "600");
  auto web = std::make_unique<sc::Web>(&settings);
  auto hang = web->get_text(server.url("/hang/x"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  web.reset();
  EXPECT_FALSE(hang->done());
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

// A ping takes a plain host and a port: nothing that could carry a path, a user or another address.
TEST(Web, PingRefusesWhatIsNoHostAndPort) {
  sc::Web web;
  struct Case {
    const char* host;
    int port;
  } bad[] = {{"", 80},           {"a/b", 80},         {"user@host", 80}, {"host:81", 80}, {"-host", 80},
             {".host", 80},      {"[::1", 80},        {"[]", 80},        {"host name", 80}, {"host", 0},
             {"host", 65536},    {"host?x=1", 80},    {"[::1]/x", 80}};
  for (auto& c : bad) {
    auto r = web.ping(c.host, c.port);
    ASSERT_TRUE(r->done()) << c.host << ":" << c.port;
    EXPECT_FALSE(r->ok()) << c.host << ":" << c.port;
    EXPECT_TRUE(contains(r->error(), "not a host and port")) << r->error();
  }
  EXPECT_FALSE(web.started());
}

}  // namespace
