#pragma once
// The content check: every scene of the build list and every prefab loads as the game loads it,
// every themed label has the label it fills, and every text key that a scene uses (and every key
// of any language) has a text in each of the game's languages.
#include <string>
#include <vector>

namespace app {

// The error lines, each naming its file (and line or key); empty when the content is sound.
std::vector<std::string> check_content(const std::string& content_dir);

}  // namespace app
