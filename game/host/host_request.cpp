/*
 * Resolves the class, then the activity, then the method through the host runtime, stops at the
 * first that is absent, and folds the outcome into one bool plus an optional message.
 */
#include "game/host/host_request.h"

#include "engine/core/services.h"
#include "engine/services/host.h"
#include "engine/services/settings.h"

namespace game {

bool host_request(const std::string& method, const std::vector<std::string>& args, std::string* error) {
  sc::HostRuntime* host = sc::services().host;
  if (!host) {
    if (error) *error = "no host activity";
    return false;
  }
  std::string player = "com.stuntcab.host.Player";
  if (sc::Settings* s = sc::services().settings) player = s->get_string("host.player_class", player);
  std::string err;
  sc::HostRef cls = host->find_class(player);
  sc::HostRef activity = cls ? host->static_object(cls, "currentActivity") : sc::HostRef{};
  bool ok = false;
  if (activity)
    ok = host->call(activity, method, args, &err);
  else
    err = "no host activity";
  // Both references go back whether or not the call worked.
  if (activity) host->release(activity);
  if (cls) host->release(cls);
  // On success *error keeps whatever the caller had in it.
  if (!ok && error) *error = err;
  return ok;
}

}  // namespace game
