// The web banner, its link file and the second picture loader, against the local test server.
#include <set>

#include "../web_server.h"
#include "engine/core/services.h"
#include "engine/services/settings.h"
#include "engine/services/web.h"
#include "engine/ui/graphics.h"
#include "game/host/web_banner.h"
#include "game_fixture.h"

using game::ExampleClass;
using game::WebTextFileChecker;

namespace {

// Counts the "ref_OpenPoPUP" messages its object gets.
class PopupProbe : public sc::Component {
 public:
  int opened = 0;
  void ref_OpenPoPUP() { ++opened; }
};

// The banner with its hidden picture, a loader with its own picture, and the target of both.
const char* kScene = R"({"objects": [
  {"name": "Popup", "components": [{"type": "PopupProbe"}]},
  {"name": "Web_Banner", "components": [
     {"type": "WebTextFileChecker", "img": "Web_Banner/Banner_Image", "target": "Popup", "callLink": "before"}],
   "children": [{"name": "Banner_Image", "active": false,
                 "components": [{"type": "Image", "sprite": "Built_In", "enabled": false}]}]},
  {"name": "Loader", "components": [{"type": "ExampleClass", "img": "Loader/Pic", "target": "Popup"}],
   "children": [{"name": "Pic", "components": [{"type": "Image"}]}]}]})";

class WebBannerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    sc::register_component<PopupProbe>("PopupProbe", [](sc::TypeBuilder<PopupProbe>& b) {
      b.method("ref_OpenPoPUP", &PopupProbe::ref_OpenPoPUP);
    });
    content_ = make_content({{"Menu", kScene}});
    web_.set_wait_in_poll(true);  // as in playtests: an answer arrives in the frame after its request
    sc::services().settings = &settings_;
    sc::services().web = &web_;
  }
  void TearDown() override {
    world_.reset();
    sc::services().web = nullptr;
    sc::services().settings = nullptr;
    sc::services().open_url = nullptr;
    GameTest::TearDown();
  }
  void load(uint32_t seed = 1) {
    world_.reset();
    world_ = std::make_unique<sc::World>(sc::WorldConfig{content_, seed});
    ASSERT_TRUE(world_->load_scene_now("Menu"));
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      web_.poll();
      world_->frame(kFrame);
    }
  }
  void serve(const char* key, const std::string& path) { settings_.set(key, server_.url(path)); }
  WebTextFileChecker* banner() { return world_->find_path("Web_Banner")->get_component<WebTextFileChecker>(); }
  sc::Image* banner_image() { return world_->find_path("Web_Banner/Banner_Image")->get_component<sc::Image>(); }
  int opened() { return world_->find_path("Popup")->get_component<PopupProbe>()->opened; }

  LocalWebServer server_;
  sc::Settings settings_;
  sc::Web web_{&settings_};
  std::string content_;
  std::unique_ptr<sc::World> world_;
};

// 4, 5 or 6 whole seconds after creation, by the seed; the picture object shows with the image.
TEST_F(WebBannerTest, ShowsAfterFourFiveOrSixSecondsBySeed) {
  std::set<int> delays;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    load(seed);
    int frame = 1;
    while (!banner_image()->object()->active_self() && frame < 7 * 60) {
      frames(1);
      ++frame;
    }
    double seconds = frame * kFrame;
    int whole = static_cast<int>(std::lround(seconds));
    EXPECT_NEAR(seconds, whole, 1.5 * kFrame) << "seed " << seed;
    EXPECT_TRUE(banner_image()->enabled()) << "seed " << seed;
    EXPECT_EQ(banner_image()->sprite, "Built_In");
    EXPECT_EQ(opened(), 1) << "seed " << seed;  // no address: only the timer's message
    delays.insert(whole);
  }
  EXPECT_EQ(delays, (std::set<int>{4, 5, 6}));
}

// The picture comes from the server when the reachability page answers: the whole image, pivot at
// the lower left, and one more message. Otherwise the built-in picture stays, with no message.
TEST_F(WebBannerTest, PictureOnlyWhenReachableAndDownloaded) {
  struct Case {
    const char* what;
    const char* reachability;
    const char* image;
    bool downloaded;
  } cases[] = {
      {"both answer", "/reachable.html", "/picture/240x100.png", true},
      {"the picture is missing", "/reachable.html", "/404/gameimage.png", false},
      {"the picture is cut off", "/reachable.html", "/truncated/picture/240x100.png", false},
      {"the reachability page is missing", "/404/reachable.html", "/picture/240x100.png", false},
  };
  for (const Case& c : cases) {
    serve(game::web_settings::kReachability, c.reachability);
    serve(game::web_settings::kBannerImage, c.image);
    load();
    frames(3);
    EXPECT_FALSE(banner_image()->object()->active_self()) << c.what;  // the timer has not run yet
    const sc::Picture* p = banner_image()->picture.get();
    EXPECT_EQ(opened(), c.downloaded ? 1 : 0) << c.what;
    if (!c.downloaded) {
      EXPECT_EQ(p, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(p, nullptr) << c.what;
    EXPECT_EQ(p->rect, (sc::Rect{{0, 0}, {240, 100}}));
    EXPECT_EQ(p->pivot, sc::Vec2(0, 0));
    EXPECT_EQ(p->bitmap->width, 240);
    EXPECT_EQ(p->bitmap->height, 100);
    frames(6 * 60);
    EXPECT_TRUE(banner_image()->object()->active_self());
    EXPECT_EQ(banner_image()->picture.get(), p);
    EXPECT_EQ(opened(), 2);
  }
}

// The link file's body is the link, as sent: no trimming, line breaks and blanks kept.
TEST_F(WebBannerTest, LinkFileIsKeptByteForByte) {
  struct Case {
    const char* path;
    std::string link;
  } cases[] = {
      {"/gamelinks/quilmerath/gameurl.txt", "https://store.stuntcab.example/details?id=com.stuntcab.citycab\n"},
      {"/gamelinks/crlf.txt", "https://store.stuntcab.example/details?id=com.stuntcab.citycab\r\n"},
      {"/gamelinks/spaced.txt", "  https://store.stuntcab.example/a b \n\n"},
      {"/gamelinks/empty.txt", ""},
      {"/404/gamelinks/quilmerath/gameurl.txt", "before"},  // a failure keeps what was there
      {"/hang/gamelinks/quilmerath/gameurl.txt", "before"},
  };
  settings_.set("web.timeout_seconds", "1");
  for (const Case& c : cases) {
    serve(game::web_settings::kLinkFile, c.path);
    load();
    frames(2);
    EXPECT_EQ(banner()->callLink, c.link) << c.path;
  }
}

// The press opens the store page with the application id under "id", whatever callLink holds.
TEST_F(WebBannerTest, PressOpensTheStorePage) {
  std::vector<std::string> opened_pages;
  sc::services().open_url = [&](const std::string& url) {
    opened_pages.push_back(url);
    return true;
  };
  struct Case {
    const char* page;
    const char* id;
    const char* opened;  // empty: nothing is opened
  } cases[] = {
      {"https://store.example/details", "com.stuntcab.two", "https://store.example/details?id=com.stuntcab.two"},
      {"https://store.example/d?hl=en", "com.a b&c=d", "https://store.example/d?hl=en&id=com.a%20b%26c%3Dd"},
      {"", "com.stuntcab.two", ""},
  };
  load();
  banner()->GoToLink("https://somewhere.else.example/\n");
  for (const Case& c : cases) {
    settings_.set(game::web_settings::kStorePage, c.page);
    settings_.set(game::web_settings::kStoreAppId, c.id);
    opened_pages.clear();
    sc::send_message(world_->find_path("Web_Banner"), "OpenRealLink");
    if (*c.opened)
      EXPECT_EQ(opened_pages, std::vector<std::string>{c.opened}) << c.page;
    else
      EXPECT_EQ(opened_pages, std::vector<std::string>{""}) << c.page;  // refused by the opener itself
  }
}

// The second loader puts its picture on its own image and tells its target; a failure does nothing.
TEST_F(WebBannerTest, SecondLoaderFillsItsImageOnlyOnSuccess) {
  for (bool ok : {true, false}) {
    serve(game::web_settings::kSecondImage, ok ? "/picture/64x32.png" : "/404/picture/64x32.png");
    load();
    frames(2);
    const sc::Picture* p = world_->find_path("Loader/Pic")->get_component<sc::Image>()->picture.get();
    EXPECT_EQ(opened(), ok ? 1 : 0);
    if (!ok) {
      EXPECT_EQ(p, nullptr);
      continue;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rect, (sc::Rect{{0, 0}, {64, 32}}));
    EXPECT_EQ(p->pivot, sc::Vec2(0, 0));
  }
}

}  // namespace
