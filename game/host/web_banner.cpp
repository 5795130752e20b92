/*
 * Fills two kinds of image from the web and opens a store page. The banner runs on two independent
 * tracks: a timer set in awake shows it, while start launches a reachability check, which leads on
 * to the picture download, and a link file fetch. Neither track waits for the other, so the
 * picture may change before or after the banner appears. The second component has one track, a
 * single download. Addresses are read in awake, before start uses them.
 */
#include "game/host/web_banner.h"

#include <cctype>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/services/settings.h"
#include "engine/services/web.h"

namespace game {

namespace {

// Callers that pass their own url as def keep the scene's address when there is no settings
// service.
std::string setting(const char* key, const std::string& def = {}) {
  const sc::Settings* s = sc::services().settings;
  return s ? s->get_string(key, def) : def;
}

// Through the game's web service; without one (a test world) the request fails at once.
std::shared_ptr<sc::WebRequest> get_text(const std::string& url) {
  sc::Web* web = sc::services().web;
  return web ? web->get_text(url) : sc::Web::refused(url, "no web service");
}
std::shared_ptr<sc::WebRequest> get_image(const std::string& url) {
  sc::Web* web = sc::services().web;
  return web ? web->get_image(url) : sc::Web::refused(url, "no web service");
}

// The object an image stands on is shown exactly while the image is enabled.
void set_image_shown(sc::Image* img, bool shown) {
  if (!img) return;
  img->set_enabled(shown);
  img->object()->set_active(shown);
}

// Works byte by byte, so "a b" becomes "a%20b" and a two-byte UTF-8 letter becomes two escapes.
// The bytes must be unsigned: isalnum is undefined for negative values other than EOF.
std::string query_escaped(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two hex digits and the terminator.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

}  // namespace

std::shared_ptr<const sc::Picture> picture_from_download(std::shared_ptr<const sc::Bitmap> image) {
  if (!image) return nullptr;
  // Measured before image is moved away in the next statement.
  sc::Rect whole{{0, 0}, {static_cast<float>(image->width), static_cast<float>(image->height)}};
  return sc::Picture::make(std::move(image), whole, {0, 0});
}

// Without a page setting the result is empty and no id is added. A page that already has a query,
// such as one ending in "?lang=en", gets "&id="; otherwise "?id=" starts the query.
std::string store_page_address() {
  std::string page = setting(web_settings::kStorePage);
  if (page.empty()) return page;
  return page + (page.find('?') == std::string::npos ? "?" : "&") +
         "id=" + query_escaped(setting(web_settings::kStoreAppId));
}

// ------------------------------------------------------------------ WebTextFileChecker

void WebTextFileChecker::awake() {
  set_image_shown(img.get(), false);
  url = setting(web_settings::kBannerImage, url);
  // 4, 5 or 6 whole seconds, each as likely, from the game's seeded numbers.
  float delay = static_cast<float>(sc::world().random_range(4, 7));
  invoke([this] { show_Inagmae_Banner(); }, delay, "show_Inagmae_Banner");
}

void WebTextFileChecker::start() {
  start_checkInternetConnection();
  start_Check();
}

// The target can get this message twice, from here and from CallFinal, in either order.
void WebTextFileChecker::show_Inagmae_Banner() {
  set_image_shown(img.get(), true);
  sc::send_message(target.get(), "ref_OpenPoPUP");
}

// Only success matters here; the page's body is not read. On failure nothing is retried and the
// banner keeps the picture it has.
sc::Routine WebTextFileChecker::checkInternetConnection() {
  auto page = get_text(setting(web_settings::kReachability));
  co_await page;
  if (page->ok()) start_CallFinal();
}

sc::Routine WebTextFileChecker::CallFinal() {
  auto answer = get_image(url);
  co_await answer;
  std::shared_ptr<const sc::Picture> picture;
  if (answer->ok()) picture = picture_from_download(answer->shared_image());
  // Covers both a failed request and an answer that carried no image.
  if (!picture) {
    sc::log::note("PLEASE ADD IMAGE TO SERVER");
    co_return;
  }
  // Changes the picture without enabling the image, so a download that beats the timer stays
  // hidden until the timer fires.
  if (sc::Image* i = img.get()) i->picture = std::move(picture);
  sc::send_message(target.get(), "ref_OpenPoPUP");
}

sc::Routine WebTextFileChecker::Check() {
  auto answer = get_text(setting(web_settings::kLinkFile));
  co_await answer;
  if (!answer->ok()) {
    sc::log::note("Error .. " + answer->error());
    co_return;
  }
  callLink = answer->text();
  GoToLink(answer->text());
}

void WebTextFileChecker::GoToLink(std::string str) { callLink = std::move(str); }

// The address is built from the settings at each press; callLink plays no part in it.
void WebTextFileChecker::OpenRealLink() { sc::open_link(store_page_address()); }

// ------------------------------------------------------------------ ExampleClass

void ExampleClass::awake() { url = setting(web_settings::kSecondImage, url); }

void ExampleClass::start() { start_routine(load()); }

// Goes straight to the download with no reachability check, and leaves quietly on failure, before
// the message is sent.
sc::Routine ExampleClass::load() {
  auto answer = get_image(url);
  co_await answer;
  if (!answer->ok()) co_return;
  auto picture = picture_from_download(answer->shared_image());
  if (!picture) co_return;
  if (sc::Image* i = img.get()) i->picture = std::move(picture);
  sc::send_message(target.get(), "ref_OpenPoPUP", {}, /*require_receiver=*/true);
}

void register_web_banner() {
  sc::register_component<WebTextFileChecker>(
      "WebTextFileChecker", [](sc::TypeBuilder<WebTextFileChecker>& b) {
        // The scene names point at the start_ wrappers, because a routine has to be handed to
        // start_routine to belong to the component.
        b.field("img", &WebTextFileChecker::img)
            .field("target", &WebTextFileChecker::target)
            .field("url", &WebTextFileChecker::url)
            .field("callLink", &WebTextFileChecker::callLink)
            .method("show_Inagmae_Banner", &WebTextFileChecker::show_Inagmae_Banner)
            .method("checkInternetConnection", &WebTextFileChecker::start_checkInternetConnection)
            .method("CallFinal", &WebTextFileChecker::start_CallFinal)
            .method("Check", &WebTextFileChecker::start_Check)
            .method("GoToLink", &WebTextFileChecker::GoToLink)
            .method("OpenRealLink", &WebTextFileChecker::OpenRealLink);
      });
  sc::register_component<ExampleClass>("ExampleClass", [](sc::TypeBuilder<ExampleClass>& b) {
    b.field("img", &ExampleClass::img)
        .field("target", &ExampleClass::target)
        .field("url", &ExampleClass::url);
  });
}

}  // namespace game
