#pragma once
// Where the game's content is: $STUNTCAB_CONTENT_DIR, else the share/stuntcab/content folder of
// an installed game (beside the binary's bin/ folder), else the source tree it was built from.
#include <string>

namespace app {
std::string content_dir();
}
