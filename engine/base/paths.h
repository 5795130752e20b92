#pragma once
// Names from data (scenes, prefabs, textures, sounds, materials) are joined under a content
// folder. Only a relative name without "." or ".." segments stays inside that folder; anything
// else (an absolute path, a way up, a NUL that would cut the name short) is refused.
#include <string>
#include <string_view>

namespace sc {

// Whether `name` is safe to join under a content folder (see above). Subfolders ("ui/logo") are
// fine; the empty name is not.
bool is_content_name(std::string_view name);

// Why `name` is not a content name, for messages ("" when it is one).
std::string content_name_problem(std::string_view name);

}  // namespace sc
