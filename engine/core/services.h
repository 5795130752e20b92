#pragma once
// The services of the running game that live outside the object model: settings, the device
// clock, web requests and the host application. The application fills this in at start-up; in
// unit tests the pointers may stay null.
#include <functional>
#include <string>

namespace sc {

class Settings;
class DeviceClock;
class Web;
class HostRuntime;

struct Services {
  Settings* settings = nullptr;
  DeviceClock* clock = nullptr;
  Web* web = nullptr;
  HostRuntime* host = nullptr;
  std::string content_dir;
  std::string data_dir;
  bool headless = true;
  std::function<void()> quit;                       // leave the game
  std::function<bool(const std::string&)> open_url;  // open a page in the desktop's browser
};

Services& services();

// The platform's open-link operation: opens the page through `open_url`; false with a warning when
// nothing is installed there or it refuses the address.
bool open_link(const std::string& url);

}  // namespace sc
