#pragma once
// The promotional banner over the main menu, and a simpler loader of the same family. Every
// address is a setting of content/settings.json; with none of them reachable (or set) the banner
// still shows, with its built-in picture, and nothing else changes.
//
// Who starts which routine (the design leaves all but the banner's timer to a caller):
//   - show_Inagmae_Banner: the banner's own timer, 4, 5 or 6 s after the banner is created;
//   - checkInternetConnection and Check: the banner's start, once, when the menu opens;
//     checkInternetConnection starts CallFinal when the reachability page answered;
//   - ExampleClass's download: its own start;
//   - MainMenuUI.CheckForConnection (top_bar.h): the main menu's start.
// Each is also a method by name (scene calls, messages), so a caller can start one again. A
// routine ends when its object is hidden, as every routine does: leaving the main menu before a
// download is answered drops the answer.
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/graphics.h"

namespace sc {
struct Bitmap;
}

namespace game {

// The settings that hold the web addresses and the probe.
namespace web_settings {
inline constexpr const char* kBannerImage = "web.banner_image_url";
inline constexpr const char* kSecondImage = "web.second_image_url";
inline constexpr const char* kLinkFile = "web.link_file_url";
inline constexpr const char* kStorePage = "web.store_page_url";
inline constexpr const char* kStoreAppId = "web.store_app_id";
inline constexpr const char* kReachability = "web.reachability_url";
inline constexpr const char* kProbeHost = "web.probe_host";
inline constexpr const char* kProbePort = "web.probe_port";
}  // namespace web_settings

// The picture a download makes: the whole image, pivot at its lower-left corner.
std::shared_ptr<const sc::Picture> picture_from_download(std::shared_ptr<const sc::Bitmap> image);

// The banner: shows itself after a few seconds, takes its picture from the server when it can,
// fetches the link file, and opens the promoted game's store page when pressed.
class WebTextFileChecker : public sc::Component {
 public:
  // The banner's picture; disabled (its object hidden) until the banner is shown.
  sc::Ref<sc::Image> img;
  // Whose components get "ref_OpenPoPUP".
  sc::Ref<sc::Object> target;
  // The banner image's address: the setting web.banner_image_url when the banner is created.
  std::string url;
  // The link file's body, byte for byte; empty until fetched.
  std::string callLink;

  // Hides the picture, takes the address, and sets the timer: 4, 5 or 6 s of game time.
  void awake() override;
  // Starts checkInternetConnection and Check.
  void start() override;

  // Enables the picture and sends "ref_OpenPoPUP" to the target (a receiver is not required).
  void show_Inagmae_Banner();
  // The reachability page; when it answered without error, CallFinal.
  sc::Routine checkInternetConnection();
  // The banner image; on success it becomes the picture and "ref_OpenPoPUP" is sent.
  sc::Routine CallFinal();
  // The link file into callLink (through GoToLink); on error callLink stays.
  sc::Routine Check();
  void GoToLink(std::string str);
  // Opens the store page of the promoted game; the banner's press.
  void OpenRealLink();

  // The routines by name, for scene calls and messages.
  void start_checkInternetConnection() { start_routine(checkInternetConnection()); }
  void start_CallFinal() { start_routine(CallFinal()); }
  void start_Check() { start_routine(Check()); }
};

// Downloads one picture into its image when it starts, then sends "ref_OpenPoPUP", which must
// have a receiver (a missing one is logged). A failed download changes nothing.
class ExampleClass : public sc::Component {
 public:
  sc::Ref<sc::Image> img;
  sc::Ref<sc::Object> target;
  // The picture's address: the setting web.second_image_url when it is created.
  std::string url;

  void awake() override;
  void start() override;

 private:
  sc::Routine load();
};

// The store page of the promoted game: the setting web.store_page_url with the application id
// web.store_app_id under the query key "id".
std::string store_page_address();

void register_web_banner();

}  // namespace game
