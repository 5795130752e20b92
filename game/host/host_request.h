#pragma once
// One request to the host application: look up the host's player class, read its running
// activity, call one of its methods by name with string arguments, release both references.
#include <string>
#include <vector>

namespace game {

// True when the call reached the host; false (with *error) when there is no host activity, the
// host lacks the method, or the bridge failed.
bool host_request(const std::string& method, const std::vector<std::string>& args, std::string* error = nullptr);

}  // namespace game
